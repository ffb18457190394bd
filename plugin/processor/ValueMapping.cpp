/*
 * Converts control positions into the numbers the signal chain works with. Raw values are gathered
 * into a RawParameters, either by looking up each ID or through pointers cached by
 * RawParameterSource, and mapParameters then derives a ControlValues from them. Most continuous
 * controls go through a 101-point curve, note choices through a table of cycles per beat, and the
 * tone weights through 4x4 grids addressed by colour and slope. The mapping keeps no state, so
 * equal inputs give equal results. The gathering step depends on two parallel arrays that pair
 * each ID with its field.
 */
#include "processor/ValueMapping.h"
#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

// Rule tables: each rule is evaluated in double at x = i * 0.01, rounded to its decimals and
// stored as the nearest float (the mapping test recomputes every entry).
namespace curves
{
// clang-format off
// 0.1 + 29.9 x^2.7, 3 decimals
extern const Curve101 LFOSpeed = {{
    0.1f, 0.1f, 0.101f, 0.102f, 0.105f, 0.109f, 0.115f, 0.123f, 0.133f, 0.145f,
    0.16f, 0.177f, 0.198f, 0.221f, 0.248f, 0.278f, 0.312f, 0.35f, 0.392f, 0.438f,
    0.488f, 0.542f, 0.601f, 0.665f, 0.734f, 0.808f, 0.887f, 0.972f, 1.062f, 1.157f,
    1.259f, 1.366f, 1.479f, 1.599f, 1.724f, 1.857f, 1.995f, 2.141f, 2.293f, 2.453f,
    2.619f, 2.793f, 2.974f, 3.162f, 3.358f, 3.562f, 3.774f, 3.993f, 4.221f, 4.457f,
    4.701f, 4.954f, 5.215f, 5.485f, 5.764f, 6.052f, 6.349f, 6.654f, 6.97f, 7.294f,
    7.628f, 7.972f, 8.325f, 8.688f, 9.061f, 9.444f, 9.837f, 10.241f, 10.655f, 11.079f,
    11.514f, 11.96f, 12.416f, 12.883f, 13.362f, 13.851f, 14.352f, 14.864f, 15.387f, 15.922f,
    16.469f, 17.027f, 17.597f, 18.179f, 18.773f, 19.38f, 19.998f, 20.629f, 21.273f, 21.929f,
    22.597f, 23.278f, 23.973f, 24.68f, 25.4f, 26.133f, 26.88f, 27.639f, 28.413f, 29.2f,
    30.0f,
}};

// 0.3 + 19.7 x^3.5, 3 decimals
extern const Curve101 LFOShape = {{
    0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.301f, 0.301f, 0.302f, 0.303f, 0.304f,
    0.306f, 0.309f, 0.312f, 0.316f, 0.32f, 0.326f, 0.332f, 0.34f, 0.349f, 0.359f,
    0.37f, 0.384f, 0.398f, 0.415f, 0.433f, 0.454f, 0.477f, 0.501f, 0.529f, 0.559f,
    0.591f, 0.627f, 0.665f, 0.707f, 0.751f, 0.8f, 0.851f, 0.907f, 0.966f, 1.03f,
    1.097f, 1.169f, 1.246f, 1.327f, 1.413f, 1.504f, 1.601f, 1.702f, 1.809f, 1.922f,
    2.041f, 2.166f, 2.297f, 2.435f, 2.58f, 2.731f, 2.889f, 3.054f, 3.227f, 3.408f,
    3.596f, 3.792f, 3.997f, 4.21f, 4.431f, 4.662f, 4.901f, 5.15f, 5.408f, 5.676f,
    5.953f, 6.241f, 6.539f, 6.848f, 7.167f, 7.497f, 7.839f, 8.192f, 8.557f, 8.933f,
    9.322f, 9.722f, 10.136f, 10.562f, 11.001f, 11.454f, 11.92f, 12.4f, 12.894f, 13.402f,
    13.924f, 14.462f, 15.014f, 15.581f, 16.164f, 16.763f, 17.377f, 18.008f, 18.655f, 19.319f,
    20.0f,
}};

// 0.5 x, 3 decimals
extern const Curve101 LFOPhase = {{
    0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f, 0.04f, 0.045f,
    0.05f, 0.055f, 0.06f, 0.065f, 0.07f, 0.075f, 0.08f, 0.085f, 0.09f, 0.095f,
    0.1f, 0.105f, 0.11f, 0.115f, 0.12f, 0.125f, 0.13f, 0.135f, 0.14f, 0.145f,
    0.15f, 0.155f, 0.16f, 0.165f, 0.17f, 0.175f, 0.18f, 0.185f, 0.19f, 0.195f,
    0.2f, 0.205f, 0.21f, 0.215f, 0.22f, 0.225f, 0.23f, 0.235f, 0.24f, 0.245f,
    0.25f, 0.255f, 0.26f, 0.265f, 0.27f, 0.275f, 0.28f, 0.285f, 0.29f, 0.295f,
    0.3f, 0.305f, 0.31f, 0.315f, 0.32f, 0.325f, 0.33f, 0.335f, 0.34f, 0.345f,
    0.35f, 0.355f, 0.36f, 0.365f, 0.37f, 0.375f, 0.38f, 0.385f, 0.39f, 0.395f,
    0.4f, 0.405f, 0.41f, 0.415f, 0.42f, 0.425f, 0.43f, 0.435f, 0.44f, 0.445f,
    0.45f, 0.455f, 0.46f, 0.465f, 0.47f, 0.475f, 0.48f, 0.485f, 0.49f, 0.495f,
    0.5f,
}};

// 30 x^2.7, 3 decimals
extern const Curve101 RNDSpeed = {{
    0.0f, 0.0f, 0.001f, 0.002f, 0.005f, 0.009f, 0.015f, 0.023f, 0.033f, 0.045f,
    0.06f, 0.077f, 0.098f, 0.122f, 0.148f, 0.179f, 0.213f, 0.251f, 0.293f, 0.339f,
    0.389f, 0.444f, 0.503f, 0.567f, 0.636f, 0.71f, 0.79f, 0.875f, 0.965f, 1.061f,
    1.162f, 1.27f, 1.384f, 1.504f, 1.63f, 1.762f, 1.902f, 2.048f, 2.201f, 2.36f,
    2.527f, 2.702f, 2.883f, 3.072f, 3.269f, 3.474f, 3.686f, 3.906f, 4.135f, 4.372f,
    4.617f, 4.87f, 5.133f, 5.403f, 5.683f, 5.972f, 6.269f, 6.576f, 6.893f, 7.218f,
    7.553f, 7.898f, 8.252f, 8.617f, 8.991f, 9.375f, 9.77f, 10.175f, 10.59f, 11.016f,
    11.452f, 11.899f, 12.357f, 12.826f, 13.306f, 13.797f, 14.299f, 14.813f, 15.338f, 15.875f,
    16.423f, 16.984f, 17.556f, 18.14f, 18.736f, 19.344f, 19.965f, 20.598f, 21.243f, 21.902f,
    22.572f, 23.256f, 23.952f, 24.662f, 25.384f, 26.12f, 26.869f, 27.632f, 28.407f, 29.197f,
    30.0f,
}};

// 30 - 29.5 x^0.3, 3 decimals
extern const Curve101 RNDShape = {{
    30.0f, 22.59f, 20.877f, 19.697f, 18.768f, 17.991f, 17.316f, 16.715f, 16.172f, 15.675f,
    15.215f, 14.786f, 14.384f, 14.004f, 13.645f, 13.303f, 12.976f, 12.664f, 12.364f, 12.075f,
    11.798f, 11.529f, 11.27f, 11.018f, 10.774f, 10.537f, 10.307f, 10.083f, 9.864f, 9.651f,
    9.443f, 9.24f, 9.041f, 8.847f, 8.656f, 8.47f, 8.287f, 8.108f, 7.932f, 7.76f,
    7.59f, 7.423f, 7.26f, 7.099f, 6.94f, 6.784f, 6.631f, 6.479f, 6.33f, 6.183f,
    6.039f, 5.896f, 5.755f, 5.616f, 5.479f, 5.344f, 5.21f, 5.078f, 4.948f, 4.819f,
    4.691f, 4.566f, 4.441f, 4.318f, 4.197f, 4.076f, 3.957f, 3.84f, 3.723f, 3.608f,
    3.494f, 3.381f, 3.269f, 3.158f, 3.048f, 2.939f, 2.831f, 2.725f, 2.619f, 2.514f,
    2.41f, 2.307f, 2.205f, 2.104f, 2.003f, 1.904f, 1.805f, 1.707f, 1.61f, 1.514f,
    1.418f, 1.323f, 1.229f, 1.135f, 1.043f, 0.95f, 0.859f, 0.768f, 0.678f, 0.589f,
    0.5f,
}};

// x, 2 decimals
extern const Curve101 RNDEnvTo = {{
    0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f,
    0.1f, 0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 0.19f,
    0.2f, 0.21f, 0.22f, 0.23f, 0.24f, 0.25f, 0.26f, 0.27f, 0.28f, 0.29f,
    0.3f, 0.31f, 0.32f, 0.33f, 0.34f, 0.35f, 0.36f, 0.37f, 0.38f, 0.39f,
    0.4f, 0.41f, 0.42f, 0.43f, 0.44f, 0.45f, 0.46f, 0.47f, 0.48f, 0.49f,
    0.5f, 0.51f, 0.52f, 0.53f, 0.54f, 0.55f, 0.56f, 0.57f, 0.58f, 0.59f,
    0.6f, 0.61f, 0.62f, 0.63f, 0.64f, 0.65f, 0.66f, 0.67f, 0.68f, 0.69f,
    0.7f, 0.71f, 0.72f, 0.73f, 0.74f, 0.75f, 0.76f, 0.77f, 0.78f, 0.79f,
    0.8f, 0.81f, 0.82f, 0.83f, 0.84f, 0.85f, 0.86f, 0.87f, 0.88f, 0.89f,
    0.9f, 0.91f, 0.92f, 0.93f, 0.94f, 0.95f, 0.96f, 0.97f, 0.98f, 0.99f,
    1.0f,
}};

// 0.5 - 0.49 x, 3 decimals; the rounded double value decides the ten points that end in a 5
extern const Curve101 ENVSpeed = {{
    0.5f, 0.495f, 0.49f, 0.485f, 0.48f, 0.475f, 0.471f, 0.466f, 0.461f, 0.456f,
    0.451f, 0.446f, 0.441f, 0.436f, 0.431f, 0.426f, 0.422f, 0.417f, 0.412f, 0.407f,
    0.402f, 0.397f, 0.392f, 0.387f, 0.382f, 0.378f, 0.373f, 0.368f, 0.363f, 0.358f,
    0.353f, 0.348f, 0.343f, 0.338f, 0.333f, 0.329f, 0.324f, 0.319f, 0.314f, 0.309f,
    0.304f, 0.299f, 0.294f, 0.289f, 0.284f, 0.279f, 0.275f, 0.27f, 0.265f, 0.26f,
    0.255f, 0.25f, 0.245f, 0.24f, 0.235f, 0.23f, 0.226f, 0.221f, 0.216f, 0.211f,
    0.206f, 0.201f, 0.196f, 0.191f, 0.186f, 0.181f, 0.177f, 0.172f, 0.167f, 0.162f,
    0.157f, 0.152f, 0.147f, 0.142f, 0.137f, 0.133f, 0.128f, 0.123f, 0.118f, 0.113f,
    0.108f, 0.103f, 0.098f, 0.093f, 0.088f, 0.084f, 0.079f, 0.074f, 0.069f, 0.064f,
    0.059f, 0.054f, 0.049f, 0.044f, 0.039f, 0.034f, 0.03f, 0.025f, 0.02f, 0.015f,
    0.01f,
}};

// 0.000001 + 0.999999 x^0.75, 6 decimals
extern const Curve101 MODLfo = {{
    0.000001f, 0.031624f, 0.053184f, 0.072085f, 0.089444f, 0.105738f, 0.121232f, 0.13609f, 0.150425f, 0.164318f,
    0.177829f, 0.191006f, 0.203886f, 0.216501f, 0.228875f, 0.241029f, 0.252983f, 0.264751f, 0.276347f, 0.287784f,
    0.29907f, 0.310217f, 0.321231f, 0.332121f, 0.342894f, 0.353554f, 0.364108f, 0.374562f, 0.384919f, 0.395184f,
    0.405361f, 0.415453f, 0.425464f, 0.435398f, 0.445256f, 0.455042f, 0.464759f, 0.474408f, 0.483992f, 0.493513f,
    0.502974f, 0.512375f, 0.52172f, 0.531009f, 0.540244f, 0.549427f, 0.558559f, 0.567641f, 0.576675f, 0.585662f,
    0.594604f, 0.603501f, 0.612354f, 0.621165f, 0.629935f, 0.638664f, 0.647353f, 0.656004f, 0.664617f, 0.673192f,
    0.681732f, 0.690236f, 0.698705f, 0.70714f, 0.715542f, 0.723911f, 0.732248f, 0.740553f, 0.748828f, 0.757072f,
    0.765286f, 0.773471f, 0.781627f, 0.789755f, 0.797855f, 0.805928f, 0.813974f, 0.821993f, 0.829987f, 0.837954f,
    0.845897f, 0.853815f, 0.861709f, 0.869578f, 0.877424f, 0.885247f, 0.893046f, 0.900823f, 0.908578f, 0.91631f,
    0.924021f, 0.931711f, 0.939379f, 0.947027f, 0.954654f, 0.962261f, 0.969847f, 0.977415f, 0.984962f, 0.992491f,
    1.0f,
}};

// the same as MODLfo
extern const Curve101 MODRnd = {{
    0.000001f, 0.031624f, 0.053184f, 0.072085f, 0.089444f, 0.105738f, 0.121232f, 0.13609f, 0.150425f, 0.164318f,
    0.177829f, 0.191006f, 0.203886f, 0.216501f, 0.228875f, 0.241029f, 0.252983f, 0.264751f, 0.276347f, 0.287784f,
    0.29907f, 0.310217f, 0.321231f, 0.332121f, 0.342894f, 0.353554f, 0.364108f, 0.374562f, 0.384919f, 0.395184f,
    0.405361f, 0.415453f, 0.425464f, 0.435398f, 0.445256f, 0.455042f, 0.464759f, 0.474408f, 0.483992f, 0.493513f,
    0.502974f, 0.512375f, 0.52172f, 0.531009f, 0.540244f, 0.549427f, 0.558559f, 0.567641f, 0.576675f, 0.585662f,
    0.594604f, 0.603501f, 0.612354f, 0.621165f, 0.629935f, 0.638664f, 0.647353f, 0.656004f, 0.664617f, 0.673192f,
    0.681732f, 0.690236f, 0.698705f, 0.70714f, 0.715542f, 0.723911f, 0.732248f, 0.740553f, 0.748828f, 0.757072f,
    0.765286f, 0.773471f, 0.781627f, 0.789755f, 0.797855f, 0.805928f, 0.813974f, 0.821993f, 0.829987f, 0.837954f,
    0.845897f, 0.853815f, 0.861709f, 0.869578f, 0.877424f, 0.885247f, 0.893046f, 0.900823f, 0.908578f, 0.91631f,
    0.924021f, 0.931711f, 0.939379f, 0.947027f, 0.954654f, 0.962261f, 0.969847f, 0.977415f, 0.984962f, 0.992491f,
    1.0f,
}};

// 0, then 10^((i - 68) / 40): 0.5 dB a step, 3 decimals
extern const Curve101 INPUTLevel = {{
    0.0f, 0.021f, 0.022f, 0.024f, 0.025f, 0.027f, 0.028f, 0.03f, 0.032f, 0.033f,
    0.035f, 0.038f, 0.04f, 0.042f, 0.045f, 0.047f, 0.05f, 0.053f, 0.056f, 0.06f,
    0.063f, 0.067f, 0.071f, 0.075f, 0.079f, 0.084f, 0.089f, 0.094f, 0.1f, 0.106f,
    0.112f, 0.119f, 0.126f, 0.133f, 0.141f, 0.15f, 0.158f, 0.168f, 0.178f, 0.188f,
    0.2f, 0.211f, 0.224f, 0.237f, 0.251f, 0.266f, 0.282f, 0.299f, 0.316f, 0.335f,
    0.355f, 0.376f, 0.398f, 0.422f, 0.447f, 0.473f, 0.501f, 0.531f, 0.562f, 0.596f,
    0.631f, 0.668f, 0.708f, 0.75f, 0.794f, 0.841f, 0.891f, 0.944f, 1.0f, 1.059f,
    1.122f, 1.189f, 1.259f, 1.334f, 1.413f, 1.496f, 1.585f, 1.679f, 1.778f, 1.884f,
    1.995f, 2.113f, 2.239f, 2.371f, 2.512f, 2.661f, 2.818f, 2.985f, 3.162f, 3.35f,
    3.548f, 3.758f, 3.981f, 4.217f, 4.467f, 4.732f, 5.012f, 5.309f, 5.623f, 5.957f,
    6.31f,
}};

// the same as INPUTLevel
extern const Curve101 OUTPUTLevel = {{
    0.0f, 0.021f, 0.022f, 0.024f, 0.025f, 0.027f, 0.028f, 0.03f, 0.032f, 0.033f,
    0.035f, 0.038f, 0.04f, 0.042f, 0.045f, 0.047f, 0.05f, 0.053f, 0.056f, 0.06f,
    0.063f, 0.067f, 0.071f, 0.075f, 0.079f, 0.084f, 0.089f, 0.094f, 0.1f, 0.106f,
    0.112f, 0.119f, 0.126f, 0.133f, 0.141f, 0.15f, 0.158f, 0.168f, 0.178f, 0.188f,
    0.2f, 0.211f, 0.224f, 0.237f, 0.251f, 0.266f, 0.282f, 0.299f, 0.316f, 0.335f,
    0.355f, 0.376f, 0.398f, 0.422f, 0.447f, 0.473f, 0.501f, 0.531f, 0.562f, 0.596f,
    0.631f, 0.668f, 0.708f, 0.75f, 0.794f, 0.841f, 0.891f, 0.944f, 1.0f, 1.059f,
    1.122f, 1.189f, 1.259f, 1.334f, 1.413f, 1.496f, 1.585f, 1.679f, 1.778f, 1.884f,
    1.995f, 2.113f, 2.239f, 2.371f, 2.512f, 2.661f, 2.818f, 2.985f, 3.162f, 3.35f,
    3.548f, 3.758f, 3.981f, 4.217f, 4.467f, 4.732f, 5.012f, 5.309f, 5.623f, 5.957f,
    6.31f,
}};

// 500 + 4500 x^2.7, 3 decimals
extern const Curve101 TONEFreq = {{
    500.0f, 500.018f, 500.116f, 500.348f, 500.756f, 501.382f, 502.261f, 503.427f, 504.915f, 506.756f,
    508.979f, 511.614f, 514.689f, 518.233f, 522.272f, 526.832f, 531.94f, 537.621f, 543.898f, 550.798f,
    558.344f, 566.559f, 575.466f, 585.09f, 595.452f, 606.574f, 618.479f, 631.188f, 644.724f, 659.106f,
    674.357f, 690.497f, 707.547f, 725.528f, 744.459f, 764.36f, 785.252f, 807.155f, 830.087f, 854.068f,
    879.118f, 905.256f, 932.499f, 960.869f, 990.382f, 1021.058f, 1052.915f, 1085.972f, 1120.246f, 1155.755f,
    1192.519f, 1230.553f, 1269.877f, 1310.508f, 1352.463f, 1395.76f, 1440.416f, 1486.449f, 1533.875f, 1582.712f,
    1632.976f, 1684.685f, 1737.856f, 1792.504f, 1848.647f, 1906.302f, 1965.484f, 2026.211f, 2088.498f, 2152.361f,
    2217.818f, 2284.884f, 2353.575f, 2423.908f, 2495.897f, 2569.56f, 2644.911f, 2721.966f, 2800.742f, 2881.254f,
    2963.517f, 3047.546f, 3133.358f, 3220.968f, 3310.39f, 3401.641f, 3494.735f, 3589.687f, 3686.513f, 3785.228f,
    3885.847f, 3988.384f, 4092.855f, 4199.274f, 4307.656f, 4418.016f, 4530.369f, 4644.73f, 4761.112f, 4879.53f,
    5000.0f,
}};

// make-up gain: a bell symmetric about the middle, listed by hand
extern const Curve101 TONEColor = {{
    1.0f, 1.011f, 1.022f, 1.034f, 1.045f, 1.057f, 1.069f, 1.081f, 1.093f, 1.106f,
    1.119f, 1.132f, 1.145f, 1.159f, 1.173f, 1.187f, 1.201f, 1.216f, 1.231f, 1.246f,
    1.261f, 1.277f, 1.293f, 1.31f, 1.327f, 1.344f, 1.362f, 1.38f, 1.399f, 1.418f,
    1.438f, 1.458f, 1.479f, 1.5f, 1.522f, 1.545f, 1.568f, 1.593f, 1.618f, 1.644f,
    1.671f, 1.7f, 1.73f, 1.761f, 1.795f, 1.831f, 1.87f, 1.914f, 1.965f, 2.042f,
    2.065f, 2.042f, 1.965f, 1.914f, 1.87f, 1.831f, 1.795f, 1.761f, 1.73f, 1.7f,
    1.671f, 1.644f, 1.618f, 1.593f, 1.568f, 1.545f, 1.522f, 1.5f, 1.479f, 1.458f,
    1.438f, 1.418f, 1.399f, 1.38f, 1.362f, 1.344f, 1.327f, 1.31f, 1.293f, 1.277f,
    1.261f, 1.246f, 1.231f, 1.216f, 1.201f, 1.187f, 1.173f, 1.159f, 1.145f, 1.132f,
    1.119f, 1.106f, 1.093f, 1.081f, 1.069f, 1.057f, 1.045f, 1.034f, 1.022f, 1.011f,
    1.0f,
}};
// clang-format on
} // namespace curves

// How many notes of each length fit into one quarter-note beat, indexed by the sync-speed choice.
// Multiplied by the tempo this gives a rate: "1/8" is 2 cycles per beat, so at 120 BPM it runs at
// 2 * 120 / 60 = 4 Hz. A dotted quarter lasts 1.5 beats, hence 0.666667. Reordering the entries
// would silently change what a saved choice means.
const std::array<float, 13> noteCyclesPerBeat = {{
    0.125f,    // "2"
    0.25f,     // "1"
    0.333333f, // "1/2d"
    0.375f,    // "1/1t"
    0.5f,      // "1/2"
    0.666667f, // "1/4d"
    0.75f,     // "1/2t"
    1.0f,      // "1/4"
    1.333333f, // "1/8d"
    1.5f,      // "1/4t"
    2.0f,      // "1/8"
    4.0f,      // "1/16"
    8.0f,      // "1/32"
}};

// Rows: colour 0, 1/3, 2/3, 1. Columns: 6, 12, 18, 24 dB/oct. At colour 0 the weights pick the
// stage whose order is the slope; at colour 1 they are the binomial coefficients of that order.
namespace toneGrids
{
// clang-format off
extern const Grid4x4 m0 = {{
    0.0f,   0.0f,   0.0f,   0.0f,
    0.333f, 0.333f, 0.333f, 0.333f,
    0.666f, 0.666f, 0.666f, 0.666f,
    1.0f,   1.0f,   1.0f,   1.0f,
}};
// Stays 1 in the 6 dB/oct column, whose order it belongs to. In the other columns it climbs in
// equal steps from 0 to the order of the slope: 0, 1.333, 2.666, 4 at 24 dB/oct.
extern const Grid4x4 m1 = {{
    1.0f, 0.0f,   0.0f, 0.0f,
    1.0f, 0.666f, 1.0f, 1.333f,
    1.0f, 1.333f, 2.0f, 2.666f,
    1.0f, 2.0f,   3.0f, 4.0f,
}};
// Constant 1 at 12 dB/oct; at 24 dB/oct it rises 0, 2, 4, 6 towards the middle coefficient of 1,
// 4, 6, 4, 1.
extern const Grid4x4 m2 = {{
    0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 1.0f, 2.0f,
    0.0f, 1.0f, 2.0f, 4.0f,
    0.0f, 1.0f, 3.0f, 6.0f,
}};
// Zero for the two gentler slopes, constant 1 at 18 dB/oct, and rising from 0 to 4 at 24 dB/oct.
extern const Grid4x4 m3 = {{
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 1.333f,
    0.0f, 0.0f, 1.0f, 2.666f,
    0.0f, 0.0f, 1.0f, 4.0f,
}};
// Used by the 24 dB/oct column alone. Colour does not change it, because the highest coefficient
// is 1 both when a single stage is picked and in the binomial row.
extern const Grid4x4 m4 = {{
    0.0f, 0.0f, 0.0f, 1.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
}};
// 10^(d / 20), the nearest float, for d in dB:
//   0.3  1.3  1.6  2.3
//   0.3  1.8  1.0  4.3
//   0.6  1.0  1.0  1.2
//   0.5  0.6  0.7  0.8
extern const Grid4x4 gainComp = {{
    1.03514218f, 1.1614486f,  1.20226443f, 1.30316675f,
    1.03514218f, 1.23026872f, 1.12201846f, 1.64058971f,
    1.07151926f, 1.12201846f, 1.12201846f, 1.14815366f,
    1.05925369f, 1.07151926f, 1.08392692f, 1.09647822f,
}};
// clang-format on
} // namespace toneGrids

// Reads a curve at x in 0..1, interpolating linearly between entries 0.01 apart. For LFOPhase at
// 0.255, t is 25.5, so entries 25 and 26 are mixed half and half: 0.5 * 0.125 + 0.5 * 0.13 =
// 0.1275. Above 1 the last entry is held, since both indices are then 100 and the weights still
// add up to 1. Below 0 the first segment would be extended, so callers must pass x >= 0.
float curveLookup101(float x, const Curve101& table) noexcept
{
    const float t = x * 100.0f;
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, 100);
    // At x = 1, i is already 100; without this clamp j would be 101, one past the end of the
    // table.
    const int j = std::clamp(i + 1, 0, 100);
    // Measured from the clamped index, so a control resting exactly on a step gives 0 and returns
    // the table entry itself.
    const float f = t - static_cast<float>(i);
    return (1.0f - f) * table[static_cast<size_t>(i)] + f * table[static_cast<size_t>(j)];
}

namespace
{
// One axis of the grid: the lower and upper index and the fraction between them.
struct GridAxis
{
    // Both stay within 0..3, so they can index the grid directly; they are equal at the last row
    // or column.
    int lo, hi;
    // Weight of hi, with lo receiving the rest; within 0..1 as long as the coordinate is.
    float frac;
};

// Splits a coordinate in 0..1 into three equal intervals between four grid points. A coordinate of
// 0.5 scales to 1.5, giving lo 1, hi 2 and a fraction of 0.5.
GridAxis gridAxis(float coordinate) noexcept
{
    const float scaled = coordinate * 3.0f;
    int lo = static_cast<int>(std::floor(scaled));
    int hi;
    // Reached from a coordinate of 4/3 upwards. The fraction then exceeds 1, but lo and hi name
    // the same cell, so the interpolation still returns the edge value.
    if (lo > 3)
    {
        lo = 3;
        hi = 3;
    }
    else
    {
        lo = std::max(lo, 0);
        // A coordinate of exactly 1 scales to 3 and takes this branch; the limit makes hi equal to
        // lo instead of pointing at a fifth grid point.
        hi = std::min(lo + 1, 3);
    }
    return {lo, hi, scaled - static_cast<float>(lo)};
}
} // namespace

// Bilinear interpolation with x choosing the row (colour) and y the column (slope). It blends
// between the two rows first, once for each neighbouring column, and then blends those two
// results. For m2 at colour 0.5 and the 24 dB/oct column, rows 1 and 2 hold 2 and 4, so the result
// is 3.
float lookupGrid4x4(float x, float y, const Grid4x4& grid) noexcept
{
    const auto r = gridAxis(x);
    const auto c = gridAxis(y);
    // The grids are stored row by row: row 1, column 3 is element 7.
    const auto at = [&grid](int row, int column) { return grid[static_cast<size_t>(4 * row + column)]; };
    const float a = r.frac * at(r.hi, c.lo) + (1.0f - r.frac) * at(r.lo, c.lo);
    const float b = r.frac * at(r.hi, c.hi) + (1.0f - r.frac) * at(r.lo, c.hi);
    return a * (1.0f - c.frac) + b * c.frac;
}

// Derives every control value from one set of raw values. Continuous inputs are expected in 0..1,
// choices as list indices and switches as 0 or 1, which is how the parameter tree stores them.
// ladderK scales the cutoff and affects nothing else.
ControlValues mapParameters(const RawParameters& raw, float ladderK) noexcept
{
    ControlValues cv;
    cv.lfoRateHz = curveLookup101(raw.LFOSpeed, curves::LFOSpeed);
    // A choice parameter's raw value is its index held as a float, so the cast recovers it
    // exactly. It has to lie in 0..12, because the array access is not range checked.
    cv.lfoSyncFactor = noteCyclesPerBeat[static_cast<size_t>(static_cast<int>(raw.LFOSyncSpeed))];
    cv.lfoShape = curveLookup101(raw.LFOShape, curves::LFOShape);
    cv.lfoWidth = curveLookup101(raw.LFOPhase, curves::LFOPhase);
    cv.rndRateHz = curveLookup101(raw.RNDSpeed, curves::RNDSpeed);
    // Taken from the control position and not from the rate, so it is set in the same way whether
    // RNDSync is on or off. Below 0.01 the curve gives 0 Hz, because its first two entries are
    // both 0.
    cv.rndOff = raw.RNDSpeed < 0.01f;
    cv.rndSyncFactor = noteCyclesPerBeat[static_cast<size_t>(static_cast<int>(raw.RNDSyncSpeed))];
    // This curve falls as the control rises: 30 at position 0, 2.41 at the default 0.8 and 0.5 at
    // 1.
    cv.rndSmoothHz = curveLookup101(raw.RNDShape, curves::RNDShape);
    cv.envToDepth = curveLookup101(raw.RNDEnvTo, curves::RNDEnvTo);
    // The two envelope amounts always add up to 1, so turning one up takes from the other: a
    // control at 0.25 gives 0.25 to depth and 0.75 to speed.
    cv.envToSpeed = 1.0f - cv.envToDepth;
    // The curve falls from 0.5 to 0.01, so its reciprocal rises with the control, from about 2 to
    // about 99.9. At the middle it is 1 / 0.25501, about 3.92.
    cv.envRate = 1.0f / (curveLookup101(raw.ENVSpeed, curves::ENVSpeed) + 0.00001f);
    cv.envSens = 12.0f * raw.ENVSens;
    // Gain is highest at the middle colour, 2.065, and 1.0 at both ends.
    cv.colourGain = curveLookup101(raw.TONEColor, curves::TONEColor);
    const float colour = raw.TONEColor;
    // Spreads slope index 0..3 over the grid's 0..1 axis. The factor is slightly below a third, so
    // index 1 scales back to just under 1: gridAxis then reports column 0 with a fraction of
    // almost 1. Interpolation is what brings the result to column 1, so truncating to a column
    // instead would pick the wrong slope.
    const float toneSlopeY = raw.TONESlope * 0.3333333f;

    // Each source's share of the sum, weighted again by its own amount; the curves never reach 0.
    const float a = curveLookup101(raw.MODLfo, curves::MODLfo);
    const float b = curveLookup101(raw.MODRnd, curves::MODRnd);
    // The defaults 0.5 and 0.25 give a = 0.594604 and b = 0.353554, hence weights of about 0.373
    // and 0.132. With both controls at 1 each weight is 0.5. The two weights together cannot
    // exceed the larger of a and b, so their sum stays at or below 1. With both at 0 the small
    // floor of the curves avoids 0 / 0.
    cv.lfoWeight = (a / (a + b)) * a;
    cv.rndWeight = (b / (a + b)) * b;

    cv.wetGain = raw.MAINMix;
    cv.dryPost = 1.0f - raw.MAINMix;
    // Equals dryPost while TONEDry is on and is 0 otherwise.
    cv.dryToCore = raw.TONEDry > 0.5f ? 1.0f - raw.MAINMix : 0.0f;
    cv.lagDepth = raw.MAINLag;
    // Position 0 is full silence. Up to 0.01 the interpolation runs straight from 0 to 0.021, so
    // the control fades in instead of jumping to the start of the decibel scale.
    cv.inputGain = curveLookup101(raw.INPUTLevel, curves::INPUTLevel);
    cv.outputGain = curveLookup101(raw.OUTPUTLevel, curves::OUTPUTLevel);

    // Colour 1 lowers the cutoff to a quarter.
    const float cutoffHz = curveLookup101(raw.TONEFreq, curves::TONEFreq);
    // Converts hertz to radians per second, then scales by ladderK. At the defaults 1192.519 Hz is
    // multiplied by 1 - 0.75 * 0.5 = 0.625, giving about 745.3 Hz or 4683 rad/s before ladderK.
    cv.cutoffOmega = cutoffHz * (1.0f - 0.75f * colour) * 2.0f * 3.1415927f * ladderK;
    cv.resonance = 2.0f * raw.TONEQ;
    // The five weights and gainComp are read at the same colour and slope, so they move together
    // as one set. At colour 0.5 and 6 dB/oct, m[0] is 0.4995, m[1] is 1 and the rest are 0.
    cv.m[0] = lookupGrid4x4(colour, toneSlopeY, toneGrids::m0);
    cv.m[1] = lookupGrid4x4(colour, toneSlopeY, toneGrids::m1);
    cv.m[2] = lookupGrid4x4(colour, toneSlopeY, toneGrids::m2);
    cv.m[3] = lookupGrid4x4(colour, toneSlopeY, toneGrids::m3);
    cv.m[4] = lookupGrid4x4(colour, toneSlopeY, toneGrids::m4);
    // The grid holds linear gains, so values between its points are blended linearly and not in
    // decibels: colour 0.5 at 6 dB/oct gives the mean of 1.0351 and 1.0715, about 1.0533.
    cv.gainComp = lookupGrid4x4(colour, toneSlopeY, toneGrids::gainComp);

    // Switches arrive as 0.0 or 1.0, so the threshold sits midway between them.
    cv.lfoSynced = raw.LFOSync >= 0.5f;
    cv.rndSynced = raw.RNDSync >= 0.5f;
    // For a second-order low-pass, a Q of 0.707 is maximally flat, while 2.0 overshoots and rings
    // after each step.
    cv.rndSmoothQ = raw.RNDBounce < 0.5f ? 0.707f : 2.0f;
    // This and toneDry pass the raw switch value on without a threshold, unlike the two sync
    // flags.
    cv.tonePre = raw.TONEPre;
    cv.toneDry = raw.TONEDry;
    return cv;
}

namespace
{
// Host order; the fields of RawParameters follow it.
const char* const hostOrder[] = {
    ParameterIds::LFOSpeed,   ParameterIds::LFOSyncSpeed, ParameterIds::LFOShape,  ParameterIds::LFOPhase,
    ParameterIds::RNDSpeed,   ParameterIds::RNDSyncSpeed, ParameterIds::RNDShape,  ParameterIds::RNDEnvTo,
    ParameterIds::ENVSpeed,   ParameterIds::ENVSens,      ParameterIds::TONEColor, ParameterIds::TONESlope,
    ParameterIds::MODLfo,     ParameterIds::MODRnd,       ParameterIds::MAINMix,   ParameterIds::MAINLag,
    ParameterIds::INPUTLevel, ParameterIds::OUTPUTLevel,  ParameterIds::TONEFreq,  ParameterIds::TONEQ,
    ParameterIds::LFOSync,    ParameterIds::RNDSync,      ParameterIds::RNDBounce, ParameterIds::TONEPre,
    ParameterIds::TONEDry,
};

// Entry i must be the field for the ID at hostOrder[i], since both readers copy by index. A new
// parameter goes into both arrays at the same position.
float RawParameters::*const fields[] = {
    &RawParameters::LFOSpeed,   &RawParameters::LFOSyncSpeed, &RawParameters::LFOShape,  &RawParameters::LFOPhase,
    &RawParameters::RNDSpeed,   &RawParameters::RNDSyncSpeed, &RawParameters::RNDShape,  &RawParameters::RNDEnvTo,
    &RawParameters::ENVSpeed,   &RawParameters::ENVSens,      &RawParameters::TONEColor, &RawParameters::TONESlope,
    &RawParameters::MODLfo,     &RawParameters::MODRnd,       &RawParameters::MAINMix,   &RawParameters::MAINLag,
    &RawParameters::INPUTLevel, &RawParameters::OUTPUTLevel,  &RawParameters::TONEFreq,  &RawParameters::TONEQ,
    &RawParameters::LFOSync,    &RawParameters::RNDSync,      &RawParameters::RNDBounce, &RawParameters::TONEPre,
    &RawParameters::TONEDry,
};
// Catches an entry missing from one array, but not two entries in a different order: that would
// compile and send one control's value to another's field.
static_assert(std::size(hostOrder) == std::size(fields));
} // namespace

// Finds each parameter by its ID on every call, so it suits occasional use; RawParameterSource
// gives the same result without the repeated lookups. Each ID in hostOrder must exist in the tree,
// because an unknown one yields a null pointer that is dereferenced here.
RawParameters readRawParameters(const juce::AudioProcessorValueTreeState& apvts) noexcept
{
    RawParameters raw;
    for (size_t i = 0; i < std::size(hostOrder); ++i)
        raw.*fields[i] = apvts.getRawParameterValue(hostOrder[i])->load();
    return raw;
}

// Keeps pointers to values that the tree owns, so the tree must be fully built beforehand and must
// outlive this object. In the processor this follows from declaring apvts ahead of the source:
// members are constructed in that order and destroyed in reverse.
RawParameterSource::RawParameterSource(const juce::AudioProcessorValueTreeState& apvts) noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = apvts.getRawParameterValue(hostOrder[i]);
}

// Takes a snapshot through the cached pointers, with no search by ID. Each load is atomic on its
// own, but the set is not: a parameter changed from another thread meanwhile may appear new next
// to older neighbours.
RawParameters RawParameterSource::read() const noexcept
{
    RawParameters raw;
    for (size_t i = 0; i < values.size(); ++i)
        raw.*fields[i] = values[i]->load();
    return raw;
}
