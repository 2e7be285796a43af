// The build lays out the programs and their resources in one folder, as they ship.
#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(BuildLayout, ResourcesShipBesideThePrograms)
{
    const fs::path stage = ZORV_STAGE_DIR;
    const fs::path resources = fs::path(ZORV_SOURCE_DIR) / "resources";
    if (!fs::exists(resources)) GTEST_SKIP() << "nothing ships yet";
    for (const auto &entry : fs::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file()) continue;
        const fs::path shipped = stage / fs::relative(entry.path(), resources);
        EXPECT_TRUE(fs::exists(shipped)) << shipped;
    }
}
