// The sandbox itself: what an editor writes must not reach the machine's real folders.

#include "SettingsFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(SettingsSandbox, PerUserFolderLiesInATemporaryHome)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    EXPECT_TRUE(home.getFullPathName().contains("brevanto-settings-")) << home.getFullPathName();
    EXPECT_TRUE(settingsfiles::perUserFile().isAChildOf(home));
}

TEST(SettingsSandbox, AllUsersFilesStayInsideThisProcess)
{
    if (!sandbox::allUsersIsolated())
        GTEST_SKIP() << "the all-users folder cannot be isolated: " << sandbox::whyNotIsolated();
    sandbox::clear();
    ASSERT_TRUE(settingsfiles::writeScale(settingsfiles::allUsersFile(), "0.5"));
    EXPECT_EQ(settingsfiles::storedScale(settingsfiles::allUsersFile()).value_or("none"), "0.5");
    // The first process's view of the file system is the machine's own.
    if (access("/proc/1/root/var", R_OK) == 0)
    {
        EXPECT_NE(access("/proc/1/root/var/.Brevanto/Brevanto.quilvasettings", F_OK), 0);
    }
    EXPECT_TRUE(sandbox::makeAllUsersFolderReadOnly());
    EXPECT_FALSE(juce::File(sandbox::allUsersFolder()).getChildFile("probe").create().wasOk());
    sandbox::clear();
    EXPECT_FALSE(juce::File(sandbox::allUsersFolder()).exists());
}
