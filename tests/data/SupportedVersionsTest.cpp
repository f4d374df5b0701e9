/*
 * Checks which data versions SupportedVersions accepts. By default it accepts a fixed range; when
 * built from a parsed runtime version, it accepts only that runtime's major and minor line. report
 * wraps the verdict in a DataReport that carries the version either way, with a message naming the
 * runtime line when the two differ.
 */
#include "data/SupportedVersions.h"

#include "testsupport/Reports.h"

#include <gtest/gtest.h>

namespace hbk {
namespace {

TEST(SupportedVersionsTest, JudgesTheRange) {
    struct Case {
        Version version;
        bool supported;
    };
    // Default range: 3.8 with no patch or a patch of at least 20, and every 4.0 to 4.3 version
    // whatever its patch, negative patches included. 3.9, 4.4, 5.0, negative majors or minors and
    // 0.0.0 are refused.
    const Case cases[] = {
        {{3, 8, std::nullopt}, true},
        {{3, 8, 20}, true},
        {{3, 8, 99}, true},
        {{4, 0, std::nullopt}, true},
        {{4, 3, 5}, true},
        {{4, 2, 0}, true},
        {{4, 2, 999}, true},
        {{4, 2, -7}, true},
        {{3, 8, 19}, false},
        {{3, 8, 0}, false},
        {{3, 8, -1}, false},
        {{3, 9, 0}, false},
        {{3, 7, 94}, false},
        {{4, 4, 0}, false},
        {{4, -1, 0}, false},
        {{4, INT32_MIN, 0}, false},
        {{5, 0, 0}, false},
        {{-4, 2, 0}, false},
        {{-3, 8, std::nullopt}, false},
        {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // A fresh default SupportedVersions for each case; a failing case is named by
        // Version::toString.
        EXPECT_EQ(SupportedVersions().supports(c.version), c.supported) << c.version.toString();
    }
}

TEST(SupportedVersionsTest, ReportAlwaysCarriesTheVersion) {
    const SupportedVersions range;
    EXPECT_EQ(range.report(DataFormat::Json, Version{4, 2, 11}),
              test::detected(DataFormat::Json, test::version(4, 2, 11)));
    EXPECT_EQ(range.report(DataFormat::Skel, Version{5, 0, std::nullopt}),
              test::unsupported(DataFormat::Skel, test::version(5, 0)));
}

TEST(RuntimeVersionTest, OnlyItsOwnLineIsSupported) {
    struct Case {
        const char* runtime;
        Version version;
        bool supported;
    };
    // The data must share the runtime's major and minor, and the runtime's own patch is ignored,
    // so "4.2.1" still takes 4.2.99. Only the 3.8 line also checks the data's patch, and a runtime
    // outside the known range is taken as given.
    const Case cases[] = {
        {"4.2", {4, 2, 35}, true},
        {"4.2", {4, 2, std::nullopt}, true},
        {"4.2.1", {4, 2, 99}, true},
        {"4.2", {4, 1, 20}, false},
        {"4.1", {4, 2, 11}, false},
        {"4.1", {4, 1, 0}, true},
        {"4.2", {5, 2, 1}, false},
        // The 3.8 line keeps its rule: no patch, or patch 20 or more.
        {"3.8", {3, 8, 20}, true},
        {"3.8", {3, 8, 19}, false},
        {"3.8", {3, 8, std::nullopt}, true},
        {"3.8.5", {3, 8, 99}, true},
        // A runtime outside the range the tool knows is taken at its word.
        {"4.5", {4, 5, 0}, true},
        {"3.7", {3, 7, 94}, true},
        {"4.5", {4, 2, 0}, false},
    };
    for (const Case& c : cases) {
        const SupportedVersions versions(*parseRuntimeVersion(c.runtime));
        EXPECT_EQ(versions.supports(c.version), c.supported)
            << c.runtime << " " << c.version.toString();
    }
    // The 4.1.9 runtime refuses 4.2.11 and accepts 4.1.47; the message names 4.1 without the
    // runtime's patch.
    const SupportedVersions versions(*parseRuntimeVersion("4.1.9"));
    EXPECT_EQ(versions.report(DataFormat::Skel, Version{4, 2, 11}),
              (DataReport{DataFormat::Skel, DataStatus::UnsupportedVersion, test::version(4, 2, 11),
                          "Spine data version does not match the runtime version 4.1."}));
    EXPECT_EQ(versions.report(DataFormat::Skel, Version{4, 1, 47}),
              test::detected(DataFormat::Skel, test::version(4, 1, 47)));
}

} // namespace
} // namespace hbk
