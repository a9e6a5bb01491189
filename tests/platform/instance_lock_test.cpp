#include <gtest/gtest.h>
#include <optional>
#include <platform/instance_lock.hpp>
#include <support/temp_files.hpp>

using platform::InstanceLock;

// One holder per profile at a time; the next one gets it once the first is
// gone. Two profiles in one folder do not stand in each other's way.
TEST(InstanceLock, ASecondHolderOfOneProfileIsRefusedUntilTheFirstIsGone) {
    testing_support::TempDir dir("lock");
    std::optional<InstanceLock> first(std::in_place, dir / "profile.db");
    ASSERT_TRUE(first->held());
    {
        InstanceLock second(dir / "profile.db");
        EXPECT_TRUE(second.in_use());
        EXPECT_FALSE(second.held());
        InstanceLock other(dir / "other.db");
        EXPECT_TRUE(other.held());
    }
    first.reset();
    InstanceLock third(dir / "profile.db");
    EXPECT_TRUE(third.held());
}

// Where the profile can never be a file there is nothing to guard, and no
// lock file is made beside it.
TEST(InstanceLock, AProfileThatIsAFolderIsNeitherLockedNorInUse) {
    testing_support::TempDir dir("lock");
    std::filesystem::create_directories(dir / "profile.db");
    InstanceLock lock(dir / "profile.db");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.in_use());
    EXPECT_FALSE(std::filesystem::exists(dir / "profile.db-lock"));
}
