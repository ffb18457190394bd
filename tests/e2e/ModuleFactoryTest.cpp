// The module as a host's scanner sees it: the Linux entry points and the factory's class list,
// read straight from the VST3 interfaces.

#include "PluginHost.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

using namespace Steinberg;

namespace
{
// Owns the handle from dlopen and the three functions looked up in it. A failed load or a missing
// symbol leaves the member null instead of throwing, so each has to be tested before it is called.
class Module
{
public:
    explicit Module(const juce::File& bundle)
    {
        const auto so = bundle.getChildFile("Contents/x86_64-linux/Brevanto.so");
        // RTLD_NOW resolves undefined symbols here, so a missing one fails the load rather than a
        // later call.
        handle = dlopen(so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
        getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    }
    ~Module()
    {
        // ModuleExit is not called here: whoever called ModuleEntry pairs the two while the
        // library is still loaded.
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    bool (*entry)(void*) = nullptr;
    bool (*exit)() = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
};
} // namespace

TEST(ModuleFactory, EntryPointsAndClasses)
{
    Module module(testhost::builtBundle());
    // After a failed load the constructor returns before its dlsym calls, so dlerror still holds
    // the reason dlopen gave.
    ASSERT_NE(module.handle, nullptr) << dlerror();
    ASSERT_NE(module.entry, nullptr);
    ASSERT_NE(module.exit, nullptr);
    ASSERT_NE(module.getFactory, nullptr);
    // On Linux the entry point receives the dlopen handle, and it has to run before the factory is
    // asked for.
    ASSERT_TRUE(module.entry(module.handle));

    IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);

    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quilva");
    EXPECT_STREQ(info.url, BREVANTO_VENDOR_WEBSITE);
    EXPECT_STREQ(info.email, BREVANTO_VENDOR_EMAIL);

    // IPluginFactory2, spelled out so the test needs none of the SDK's compiled sources.
    const TUID factory2Iid = INLINE_UID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference of its own, hence two releases at the end.
    ASSERT_EQ(factory->queryInterface(factory2Iid, reinterpret_cast<void**>(&factory2)), kResultOk);

    // The framework version in use provides the audio module and the controller only.
    ASSERT_EQ(factory->countClasses(), 2);
    const char* categories[] = {"Audio Module Class", "Component Controller Class"};
    // Compared by position: the audio module has to be class 0 and the controller class 1.
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 c;
        ASSERT_EQ(factory2->getClassInfo2(i, &c), kResultOk);
        SCOPED_TRACE(c.category);
        EXPECT_STREQ(c.category, categories[i]);
        EXPECT_STREQ(c.name, "Brevanto - Skarvel");
        EXPECT_STREQ(c.vendor, "Quilva");
        EXPECT_STREQ(c.version, "1.1.0");
        EXPECT_STREQ(c.sdkVersion, "VST 3.7.11");
        EXPECT_STREQ(c.subCategories, "Fx");
        EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
    }

    // Both references go back before ModuleExit, and the library closes last, when module leaves
    // scope.
    factory2->release();
    factory->release();
    EXPECT_TRUE(module.exit());
}
