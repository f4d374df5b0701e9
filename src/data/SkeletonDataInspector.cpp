#include "data/SkeletonDataInspector.h"

#include "data/JsonSkeleton.h"
#include "data/SkelHeader.h"
#include "support/OpenFile.h"
#include "version/Version.h"

#include <optional>
#include <string_view>
#include <utility>

namespace hbk {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

DataReport notOpened() {
    return DataReport{DataFormat::Unknown, DataStatus::FileMissing, std::nullopt,
                      "Skeleton data file could not be opened."};
}

// The one decision between the forms. Data that begins like JSON but holds
// no "bones" key may still be binary: since 4.0 a binary file begins with a
// hash of 8 random bytes, so one in 256 begins with "{", and its version
// then stands where the binary form keeps it. A file found under a .json
// name is judged as JSON only, and without the key it is no skeleton.
std::optional<DataReport> inspectReader(PrefixReader& reader, bool jsonNamed,
                                        const SupportedVersions& versions) {
    if (!startsLikeJson(reader)) {
        return jsonNamed ? std::nullopt : std::optional(inspectSkel(reader, versions));
    }
    JsonCheck check = inspectJson(reader, versions);
    if (check.bonesKey) {
        return std::move(check.report);
    }
    if (jsonNamed) {
        return std::nullopt;
    }
    if (const std::optional<Version> version = readHashedHeaderVersion(reader)) {
        return versions.report(DataFormat::Skel, *version);
    }
    return std::move(check.report);
}

} // namespace

bool startsLikeJson(PrefixReader& reader) {
    std::string_view bytes = reader.look();
    // One UTF-8 byte-order mark, as some Windows editors write before JSON,
    // is skipped; an 0xEF that begins none is a meaningful byte.
    std::size_t at = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // Blanks are looked past within the JSON window only: a window of
    // blanks holds no schema, which the JSON check then reports.
    for (;; bytes = reader.grow()) {
        while (at < bytes.size() && isBlank(bytes[at])) {
            ++at;
        }
        if (at < bytes.size()) {
            return bytes[at] == '{';
        }
        if (reader.complete()) {
            // Nothing but blanks: JSON if the window is full of them, and
            // nothing at all (or a mark alone) is not.
            return bytes.size() == kJsonWindow;
        }
    }
}

DataReport inspectSource(ByteSource& source, const SupportedVersions& versions) {
    PrefixReader reader(source, kJsonWindow);
    return *inspectReader(reader, false, versions);
}

DataReport SkeletonDataInspector::inspect(const std::filesystem::path& file) const {
    const OpenedFile opened = openFile(file, ReadableFiles::RegularOrPipe);
    if (!opened.source) {
        return notOpened();
    }
    return inspectSource(*opened.source, versions_);
}

std::optional<DataReport> SkeletonDataInspector::inspectFound(ByteSource& source,
                                                              SkeletonName name) const {
    PrefixReader reader(source, kJsonWindow);
    return inspectReader(reader, name == SkeletonName::Json, versions_);
}

} // namespace hbk
