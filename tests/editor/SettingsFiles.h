#pragma once

#include "SettingsSandbox.h"

#include <juce_core/juce_core.h>

#include <optional>

// Reading and writing the editor's settings files as the tests see them.
namespace settingsfiles
{
inline juce::File allUsersFile()
{
    return juce::File(sandbox::allUsersFolder()).getChildFile("Brevanto.quilvasettings");
}

inline juce::File perUserFile()
{
    return juce::File(sandbox::perUserFolder()).getChildFile("Brevanto.quilvasettings");
}

/// The text stored for "scaleFactor", when the file is a properties file holding it.
inline std::optional<juce::String> storedScale(const juce::File& file)
{
    const auto xml = juce::parseXMLIfTagMatches(file, "PROPERTIES");
    if (xml == nullptr)
        return std::nullopt;
    for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
        if (value->getStringAttribute("name") == "scaleFactor")
            return value->getStringAttribute("val");
    return std::nullopt;
}

/// Writes a properties file holding "scaleFactor" with the given text, as the framework would.
inline bool writeScale(const juce::File& file, const juce::String& text)
{
    juce::XmlElement doc("PROPERTIES");
    auto* value = doc.createNewChildElement("VALUE");
    value->setAttribute("name", "scaleFactor");
    value->setAttribute("val", text);
    return file.getParentDirectory().createDirectory() && doc.writeTo(file, {});
}
} // namespace settingsfiles
