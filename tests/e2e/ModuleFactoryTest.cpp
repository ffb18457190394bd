// The module as a host's scanner sees it: the Linux entry points, the factory's class list read
// straight from the VST3 interfaces, the compatibility description and moduleinfo.json.

#include "FrameworkCompat.h"
#include "PluginHost.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
// JUCE 7's VST3 SDK has no compatibility interface.
#if __has_include(<pluginterfaces/base/iplugincompatibility.h>)
#include <pluginterfaces/base/iplugincompatibility.h>
// Defined only where the header exists. The body of the compatibility test is compiled under it,
// as IPluginCompatibility has no declaration otherwise.
#define BREVANTO_SDK_HAS_COMPATIBILITY 1
#endif

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Spelled out, so the test needs none of the SDK's compiled sources.
const TUID factory2Iid = INLINE_UID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

// The two fields that differ between the listed classes; name, vendor and version are the same for
// each and are checked directly in the test.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
};

std::vector<ExpectedClass> expectedClasses()
{
    // The order counts: the tests match entry i here with the factory's class i, and the
    // compatibility test takes index 2 for its class.
    std::vector<ExpectedClass> classes{{"Audio Module Class", "Fx"}, {"Component Controller Class", "Fx"}};
    if (compat::factoryListsCompatibilityClass)
        classes.push_back({"Plugin Compatibility Class", ""});
    return classes;
}

// Owns the dlopen handle for its lifetime. The function pointers stay null when the library or a
// symbol is not found, and ModuleFactory::SetUp tests each one before use.
class Module
{
public:
    explicit Module(const juce::File& bundle)
    {
        const auto so = bundle.getChildFile("Contents/x86_64-linux/Brevanto.so");
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL
        // keeps the plug-in's symbols from resolving those of libraries loaded later.
        handle = dlopen(so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
        getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    }
    ~Module()
    {
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    bool (*entry)(void*) = nullptr;
    bool (*exit)() = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
};

// The module entered and its factory taken, as a host does before it reads the classes.
class ModuleFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        // The constructor returns straight after a failed dlopen, so dlerror() still holds that
        // failure's message.
        ASSERT_NE(module.handle, nullptr) << dlerror();
        ASSERT_NE(module.entry, nullptr);
        ASSERT_NE(module.exit, nullptr);
        ASSERT_NE(module.getFactory, nullptr);
        ASSERT_TRUE(module.entry(module.handle));
        // Set only after ModuleEntry has succeeded, so that TearDown pairs ModuleExit with it and
        // does not call it for an entry that failed.
        entered = true;
        factory = module.getFactory();
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(factory->queryInterface(factory2Iid, reinterpret_cast<void**>(&factory2)), kResultOk);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, hence the checks. The factory
    // references go before ModuleExit, since release() runs code of the module.
    void TearDown() override
    {
        if (factory2 != nullptr)
            factory2->release();
        if (factory != nullptr)
            factory->release();
        if (entered)
            EXPECT_TRUE(module.exit());
    }

    // Reads each description through IPluginFactory2, whose PClassInfo2 adds vendor, version, SDK
    // version and subcategories to the basic class info. It uses EXPECT because ASSERT needs a
    // function that returns void.
    std::vector<PClassInfo2> classes() const
    {
        std::vector<PClassInfo2> all(static_cast<size_t>(factory->countClasses()));
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(factory2->getClassInfo2(static_cast<int32>(i), &all[i]), kResultOk);
        return all;
    }

    // Loaded when the fixture is constructed and unloaded when it is destroyed, which is after
    // TearDown, so the code is still mapped while the factory is released and ModuleExit runs.
    Module module{testhost::builtBundle()};
    bool entered = false;
    IPluginFactory* factory = nullptr;
    IPluginFactory2* factory2 = nullptr;
};

// Collects what the plug-in writes.
class StringStream : public IBStream
{
public:
    std::string data;

    // Answers for the stream's own interface and for the FUnknown base; for any other identifier
    // the caller gets a null pointer along with the error.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (std::memcmp(iid, IBStream_iid, sizeof(TUID)) == 0 || std::memcmp(iid, FUnknown_iid, sizeof(TUID)) == 0)
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The stream lives on the test's stack, so the counts are constant and release() never deletes
    // it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    // Write-only stream: a read reports zero bytes and kResultFalse.
    tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        return kResultFalse;
    }
    // Appends, so JSON that arrives in several writes ends up whole and in order. The bytes are
    // taken by count and need no terminating zero.
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.append(static_cast<const char*>(buffer), static_cast<size_t>(numBytes));
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
    // As seek is refused and writes only append, the position is always the length of the data.
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = static_cast<int64>(data.size());
        return kResultOk;
    }
};

/// The names of the threads that were given one (the framework names its own, such as its timer
/// thread; a sanitizer's helper thread keeps the process's name).
std::multiset<std::string> namedThreads()
{
    const auto nameOf = [](const std::filesystem::path& task)
    {
        std::string name;
        std::getline(std::ifstream(task / "comm"), name);
        return name;
    };
    // Read from comm like the thread names, so both sides are subject to the kernel's same length
    // limit and can be compared.
    const auto processName = nameOf("/proc/self");
    // A multiset, so a second thread with the same name still shows up as a difference, while the
    // order of the directory listing does not matter.
    std::multiset<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (const auto name = nameOf(task.path()); name != processName)
            names.insert(name);
    return names;
}

/// The class identifier as moduleinfo.json writes it: its bytes in order, in upper-case hex.
juce::String cidText(const TUID cid)
{
    // Group size 0 leaves out the spaces between bytes: the bytes 0x0A 0xBC become "0ABC", and a
    // whole TUID gives 32 digits.
    return juce::String::toHexString(cid, sizeof(TUID), 0).toUpperCase();
}

/// moduleinfo.json is JSON5; the framework writes it with trailing commas, which JSON lacks.
juce::var parseJson5(const juce::String& text)
{
    juce::String json;
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == ',')
        {
            // Looks past white space and line breaks to the next character. In "[1, 2, ]" the
            // first comma is followed by 2 and stays; the second is followed by the bracket and is
            // dropped, giving "[1, 2 ]".
            const auto next = text.substring(i + 1).trimStart();
            if (next.startsWithChar('}') || next.startsWithChar(']'))
                continue;
        }
        json << juce::String::charToString(text[i]);
    }
    juce::var parsed;
    const auto result = juce::JSON::parse(json, parsed);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    return parsed;
}
} // namespace

TEST_F(ModuleFactory, EntryPointsAndClasses)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quilva");
    EXPECT_STREQ(info.url, BREVANTO_VENDOR_WEBSITE);
    EXPECT_STREQ(info.email, BREVANTO_VENDOR_EMAIL);

    const auto expected = expectedClasses();
    const auto listed = classes();
    // Fatal, because the loop indexes expected with positions of listed.
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto& c = listed[i];
        SCOPED_TRACE(c.category);
        EXPECT_STREQ(c.category, expected[i].category);
        EXPECT_STREQ(c.name, "Brevanto - Skarvel");
        EXPECT_STREQ(c.vendor, "Quilva");
        EXPECT_STREQ(c.version, "1.1.0");
        EXPECT_STREQ(c.sdkVersion, "VST 3.7.11");
        EXPECT_STREQ(c.subCategories, expected[i].subCategories);
        EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
    }
}

TEST_F(ModuleFactory, CompatibilityClassNamesNoReplacedPlugInAndLeavesNoTrace)
{
    if (!compat::factoryListsCompatibilityClass)
        GTEST_SKIP() << "this framework lists no compatibility class for a plug-in that replaces none";
#ifdef BREVANTO_SDK_HAS_COMPATIBILITY

    const auto listed = classes();
    // Guards listed[2] below: the processor, the controller, then the compatibility class.
    ASSERT_EQ(listed.size(), 3u);
    // Taken with the module already entered and the factory in hand, so only threads started by
    // the rounds below can change the set.
    const auto threadsBefore = namedThreads();

    // Asked twice, as a host may: each answer makes and drops a temporary processor.
    std::string first;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        IPluginCompatibility* compatibility = nullptr;
        ASSERT_EQ(
            factory->createInstance(listed[2].cid, IPluginCompatibility_iid, reinterpret_cast<void**>(&compatibility)),
            kResultOk);
        ASSERT_NE(compatibility, nullptr);
        StringStream stream;
        EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), kResultOk);
        // Released before the fatal checks below, which would leave the function with the
        // reference still held.
        compatibility->release();

        juce::var description;
        const auto parsed =
            juce::JSON::parse(juce::String::fromUTF8(stream.data.data(), (int)stream.data.size()), description);
        EXPECT_TRUE(parsed.wasOk()) << parsed.getErrorMessage() << ": " << stream.data;
        // Needed before the size check: a juce::var that is not an array also reports size 0.
        ASSERT_TRUE(description.isArray()) << stream.data;
        EXPECT_EQ(description.size(), 0) << stream.data; // replaces no other plug-in
        if (round == 0)
            first = stream.data;
        else
            EXPECT_EQ(stream.data, first);
    }
    // The temporary processors' framework timer stopped with them.
    EXPECT_EQ(namedThreads(), threadsBefore);

    // The module still makes working instances afterwards.
    juce::String error;
    // Loaded through the host helper while the fixture still holds the module entered, so both
    // uses share one process.
    auto plugin = testhost::load(testhost::builtBundle(), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(plugin->getName(), "Brevanto - Skarvel");
#endif
}

TEST_F(ModuleFactory, ModuleInfoAgreesWithTheFactory)
{
    const auto file = testhost::builtBundle().getChildFile("Contents/Resources/moduleinfo.json");
    // Checked both ways: a framework that is not meant to write the file must leave none in the
    // bundle.
    if (!compat::bundleHasModuleInfo)
    {
        EXPECT_FALSE(file.exists()) << "this framework writes no moduleinfo.json";
        return;
    }
    ASSERT_TRUE(file.existsAsFile());
    const auto info = parseJson5(file.loadFileAsString());
    ASSERT_TRUE(info.isObject());
    EXPECT_EQ(info["Version"].toString(), "1.1.0");

    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    const auto& f = info["Factory Info"];
    EXPECT_EQ(f["Vendor"].toString(), factoryInfo.vendor);
    EXPECT_EQ(f["URL"].toString(), factoryInfo.url);
    EXPECT_EQ(f["E-Mail"].toString(), factoryInfo.email);
    // The factory packs its flags into one integer while the file spells out each as a boolean, so
    // the masked bit is reduced to true or false first.
    EXPECT_EQ(static_cast<bool>(f["Flags"]["Unicode"]), (factoryInfo.flags & PFactoryInfo::kUnicode) != 0);
    EXPECT_EQ(static_cast<bool>(f["Flags"]["Classes Discardable"]),
              (factoryInfo.flags & PFactoryInfo::kClassesDiscardable) != 0);
    EXPECT_EQ(static_cast<bool>(f["Flags"]["Component Non Discardable"]),
              (factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) != 0);

    const auto listed = classes();
    const auto* written = info["Classes"].getArray();
    // getArray() returns null if "Classes" is missing or is not an array.
    ASSERT_NE(written, nullptr);
    // With equal sizes, the index i is valid in both lists; entry i of the file must describe
    // class i of the factory.
    ASSERT_EQ(static_cast<size_t>(written->size()), listed.size());
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto& c = listed[i];
        const auto& w = written->getReference(static_cast<int>(i));
        SCOPED_TRACE(c.category);
        EXPECT_EQ(w["CID"].toString(), cidText(c.cid));
        EXPECT_EQ(w["Category"].toString(), c.category);
        EXPECT_EQ(w["Name"].toString(), c.name);
        EXPECT_EQ(w["Vendor"].toString(), c.vendor);
        EXPECT_EQ(w["Version"].toString(), c.version);
        EXPECT_EQ(w["SDKVersion"].toString(), c.sdkVersion);
        EXPECT_EQ(static_cast<juce::int64>(w["Cardinality"]), c.cardinality);
        // Both sides are widened to 64 bits, so the unsigned flags are not compared with a signed
        // number.
        EXPECT_EQ(static_cast<juce::int64>(w["Class Flags"]), static_cast<juce::int64>(c.classFlags));
        juce::StringArray subCategories;
        // Without a list the joined text stays empty, which matches a class that has no
        // subcategories.
        if (const auto* list = w["Sub Categories"].getArray())
            for (const auto& s : *list)
                subCategories.add(s.toString());
        // The file lists subcategories one by one, the factory in a single string with bars: "Fx"
        // and "Delay" would be "Fx|Delay".
        EXPECT_EQ(subCategories.joinIntoString("|"), c.subCategories);
    }
}
