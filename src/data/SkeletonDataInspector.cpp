#include "data/SkeletonDataInspector.h"

#include "data/DataFile.h"
#include "data/JsonSkeleton.h"
#include "data/SkelHeader.h"
#include "version/Version.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hbk {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

DataReport notOpened() {
    return DataReport{DataFormat::Unknown, DataStatus::FileMissing, std::nullopt,
                      "Skeleton data file could not be opened."};
}

// The reader of a data file: its first kJsonWindow bytes at most, which is
// as far as any check reads.
DataReport inspectReader(PrefixReader& reader, const SupportedVersions& versions) {
    if (!startsLikeJson(reader)) {
        return inspectSkel(reader, versions);
    }
    JsonCheck check = inspectJson(reader, versions);
    if (!check.bonesKey) {
        // Since 4.0 a binary file begins with a hash of 8 random bytes, so
        // one in 256 begins with "{". Such a file has no JSON schema but
        // holds its version where the binary form keeps it.
        if (const std::optional<Version> version = readHashedHeaderVersion(reader)) {
            return versions.report(DataFormat::Skel, *version);
        }
    }
    return std::move(check.report);
}

} // namespace

bool startsLikeJson(PrefixReader& reader) {
    // One UTF-8 byte-order mark, as some Windows editors write before JSON,
    // is skipped; an 0xEF that begins none is a meaningful byte.
    std::size_t at = 0;
    if (reader.first(3) == "\xef\xbb\xbf") {
        at = 3;
    }
    // Blanks are looked past within the JSON window only: a window of
    // blanks holds no schema, which the JSON check then reports.
    for (std::size_t want = 4096;; want = std::min(2 * want, kJsonWindow)) {
        const std::string_view bytes = reader.first(want);
        while (at < bytes.size() && isBlank(bytes[at])) {
            ++at;
        }
        if (at < bytes.size()) {
            return bytes[at] == '{';
        }
        if (bytes.size() < want || want == kJsonWindow) {
            // Nothing but blanks: JSON if the window is full of them, and
            // nothing at all (or a mark alone) is not.
            return bytes.size() == kJsonWindow;
        }
    }
}

DataReport inspectSource(ByteSource& source, const SupportedVersions& versions) {
    PrefixReader reader(source, kJsonWindow);
    return inspectReader(reader, versions);
}

DataReport SkeletonDataInspector::inspect(const std::filesystem::path& file) const {
    const std::unique_ptr<ByteSource> source = openDataFile(file, DataFileKind::Named);
    if (!source) {
        return notOpened();
    }
    return inspectSource(*source, versions_);
}

std::optional<DataReport> SkeletonDataInspector::inspectFound(const std::filesystem::path& file,
                                                              SkeletonName name) const {
    const std::unique_ptr<ByteSource> source = openDataFile(file, DataFileKind::Found);
    if (!source) {
        return notOpened();
    }
    PrefixReader reader(*source, kJsonWindow);
    if (name != SkeletonName::Json) {
        return inspectReader(reader, versions_);
    }
    if (!startsLikeJson(reader)) {
        return std::nullopt;
    }
    JsonCheck check = inspectJson(reader, versions_);
    if (!check.bonesKey) {
        return std::nullopt;
    }
    return std::move(check.report);
}

} // namespace hbk
