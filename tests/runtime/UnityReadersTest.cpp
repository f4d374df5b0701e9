/*
 * Table tests for three readers: a project manifest's dependencies, a package's package.json, and
 * a version text file. Each ReadingCase gives the file text and the expected declarations as
 * describe lines, and expectReadings checks them in every byte variant. The manifest cases cover
 * git URLs with a branch, tag, commit or no fragment, registry versions, tarballs, non-string
 * values and malformed JSON. A second manifest test supplies FakeProjectFiles, so a file:
 * reference is followed to the package.json in the named folder. Only the package names in kUnity
 * and kCsharp yield declarations; other packages give none.
 */
#include "ReadingSupport.h"

#include <gtest/gtest.h>

namespace hbk {
namespace {

using test::ReadingCase;
using enum DeclarationFile;

const std::string kUnity = "com.esotericsoftware.spine.spine-unity";
const std::string kCsharp = "com.esotericsoftware.spine.spine-csharp";
const std::string kRepository = "https://github.com/EsotericSoftware/spine-runtimes.git";

// Wraps entries in a manifest whose first dependency is an unrelated package, so each case also
// shows that entry being skipped. The caller's text must bring its own indent and must not end
// with a comma.
std::string manifest(const std::string& dependencies) {
    return "{\n  \"dependencies\": {\n    \"com.unity.textmeshpro\": \"3.0.6\",\n" + dependencies +
           "\n  },\n  \"scopedRegistries\": []\n}\n";
}

// Builds one "name": "value" entry, for kUnity by default. Several entries must be joined with
// ",\n".
std::string unityDependency(const std::string& value, const std::string& name = kUnity) {
    return "    \"" + name + "\": \"" + value + "\"";
}

TEST(UnityManifestTest, ReadsTheSpineDependencies) {
    // The ?path= query comes before the # fragment, so the branch or tag is read only from the
    // text after #.
    const std::string unityUrl = kRepository + "?path=spine-unity/Assets/Spine";
    const ReadingCase cases[] = {
        {"branch X.Y",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#4.2")),
         {kUnity + "|" + unityUrl + "#4.2|4.2|The git branch or tag 4.2 gives the runtime 4.2."}},
        {"both packages",
         UnityManifest,
         manifest(unityDependency(kRepository + "?path=spine-csharp/src#4.1", kCsharp) + ",\n" +
                  unityDependency(unityUrl + "#4.1")),
         {kUnity + "|" + unityUrl + "#4.1|4.1|The git branch or tag 4.1 gives the runtime 4.1.",
          kCsharp + "|" + kRepository +
              "?path=spine-csharp/src#4.1|4.1|The git branch or tag 4.1 gives the runtime 4.1."}},
        {"beta branch",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#4.3-beta")),
         {kUnity + "|" + unityUrl +
          "#4.3-beta|4.3|The git branch or tag 4.3-beta gives the runtime 4.3."}},
        {"tag X.Y.Z",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#4.1.27")),
         {kUnity + "|" + unityUrl +
          "#4.1.27|4.1|The git branch or tag 4.1.27 gives the runtime 4.1."}},
        {"tag X.Y.Z.N",
         UnityManifest,
         manifest(unityDependency("git+ssh://host/spine.git#4.0.64.2")),
         {kUnity +
          "|git+ssh://host/spine.git#4.0.64.2|4.0|The git branch or tag 4.0.64.2 gives the "
          "runtime 4.0."}},
        {"registry version",
         UnityManifest,
         manifest(unityDependency("4.2.33")),
         {kUnity + "|4.2.33|4.2|The version 4.2.33 gives the runtime 4.2."}},
        {"commit",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#8a3c4f1")),
         {kUnity + "|" + unityUrl + "#8a3c4f1|-|The git URL names a commit, not a version."}},
        {"full commit",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#0123456789abcdef0123456789abcdef01234567")),
         {kUnity + "|" + unityUrl +
          "#0123456789abcdef0123456789abcdef01234567|-|The git URL names a commit, not a "
          "version."}},
        {"no fragment",
         UnityManifest,
         manifest(unityDependency(unityUrl)),
         {kUnity + "|" + unityUrl +
          "|-|The git URL names no branch or tag, so the default branch decides the runtime."}},
        {"other branch",
         UnityManifest,
         manifest(unityDependency(unityUrl + "#master")),
         {kUnity + "|" + unityUrl +
          "#master|-|The git URL names a branch or tag that is not a version."}},
        {"tarball",
         UnityManifest,
         manifest(unityDependency("file:../spine-unity-4.2.tgz")),
         {kUnity +
          "|file:../spine-unity-4.2.tgz|-|A tarball package is not read, so its runtime is "
          "unknown."}},
        {"neither",
         UnityManifest,
         manifest(unityDependency("latest")),
         {kUnity + "|latest|-|The reference is not a version, a git URL or a file: folder."}},
        {"not a string",
         UnityManifest,
         manifest("    \"" + kUnity + "\": {\"version\": \"4.2.33\"}"),
         {kUnity + "||-|The dependency's value is not a string."}},
        {"other Spine packages only",
         UnityManifest,
         manifest(unityDependency(kRepository + "?path=spine-unity/Modules/x#4.2",
                                  "com.esotericsoftware.spine.timeline")),
         {}},
        {"no dependencies", UnityManifest, "{\"scopedRegistries\": []}", {}},
        {"an array", UnityManifest, "[1, 2]", {}},
        {"malformed, naming spine-unity",
         UnityManifest,
         "{\"dependencies\": {\"" + kUnity + "\": \"" + unityUrl + "#4.2\",}}",
         {kUnity + "||-|The manifest could not be read: it is not valid JSON."}},
        {"malformed, unrelated", UnityManifest, "{\"dependencies\": {\"com.unity.ugui\": 1.0", {}},
    };
    // Each row runs in all five variants.
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

TEST(UnityManifestTest, FollowsAFileFolderToItsPackage) {
    test::FakeProjectFiles files;
    // The manifest's folder is project/Packages, so file:../Spine/spine-unity resolves to
    // project/Spine/spine-unity/package.json among the files added below.
    const FileContext context{"project/Packages", {"project"}, &files};
    files.add("project/Spine/spine-unity/package.json",
              "{\"name\": \"" + kUnity + "\", \"version\": \"4.2.33\"}");
    // A package.json of another package, read but not matched by name.
    files.add("project/Other/package.json",
              "{\"name\": \"com.unity.ugui\", \"version\": \"4.2.0\"}");
    // Cut off after "version": so the JSON cannot be parsed.
    files.add("project/Broken/package.json", "{\"name\": \"" + kUnity + "\", \"version\": ");
    // "main" is not a version number, so the folder gives no runtime.
    files.add("project/Odd/package.json", "{\"name\": \"" + kUnity + "\", \"version\": \"main\"}");
    // Built from a u8 path so the non-ASCII folder name is stored as UTF-8 and matches the file:
    // value in the manifest on every platform.
    files.add(std::filesystem::path(u8"project/Spine\u00e9/package.json"),
              "{\"name\": \"" + kUnity + "\", \"version\": \"4.1.2\"}");
    // The declared value stays the file: reference as written, while the runtime comes from the
    // folder's package.json. For example, Spine holds 4.2.33, which gives 4.2. Missing has no file
    // added, so open returns nullptr.
    const ReadingCase cases[] = {
        {"a folder beside Packages",
         UnityManifest,
         manifest(unityDependency("file:../Spine/spine-unity")),
         {kUnity + "|file:../Spine/spine-unity|4.2|The package in the file: folder has the version "
                   "4.2.33, which gives the runtime 4.2."}},
        {"a folder named in UTF-8",
         UnityManifest,
         manifest(unityDependency("file:../Spine\u00e9")),
         {kUnity + "|file:../Spine\u00e9|4.1|The package in the file: folder has the version "
                   "4.1.2, which gives the runtime 4.1."}},
        {"no package.json",
         UnityManifest,
         manifest(unityDependency("file:../Missing")),
         {kUnity +
          "|file:../Missing|-|The folder named by file: holds no package.json that could be "
          "opened."}},
        {"another package",
         UnityManifest,
         manifest(unityDependency("file:../Other")),
         {kUnity + "|file:../Other|-|The folder named by file: holds another package."}},
        {"a malformed package.json",
         UnityManifest,
         manifest(unityDependency("file:../Broken")),
         {kUnity + "|file:../Broken|-|The package.json could not be read: it is not valid JSON."}},
        {"a version that is no version",
         UnityManifest,
         manifest(unityDependency("file:../Odd")),
         {kUnity + "|file:../Odd|-|The package's version is not a version number."}},
    };
    // The same context serves every variant, so each reading opens the package.json files again.
    for (const ReadingCase& row : cases) {
        test::expectReadings(row, context);
    }
    // Without a way to open files the folder is not read.
    EXPECT_EQ(test::describe(test::readBytes(UnityManifest,
                                             manifest(unityDependency("file:../Spine/spine-unity")),
                                             {"project/Packages", {}, nullptr})),
              std::vector<std::string>{
                  kUnity + "|file:../Spine/spine-unity|-|The folder named by file: holds "
                           "no package.json that could be opened."});
}

TEST(UnityPackageTest, ReadsOnlySpinesOwnPackage) {
    // Only a package named kUnity or kCsharp gives a line. Its version needs at least three
    // numbers: 4.2 alone is rejected, while 4.3.0-beta.2 gives 4.3. A missing version still
    // declares the package, with an empty value. Other names, including an npm project with a
    // matching dependency, give nothing.
    const ReadingCase cases[] = {
        {"spine-unity",
         UnityPackage,
         "{\n  \"name\": \"" + kUnity +
             "\",\n  \"displayName\": \"spine-unity Runtime\",\n"
             "  \"version\": \"4.2.33\",\n  \"unity\": \"2018.3\"\n}\n",
         {kUnity + "|4.2.33|4.2|The version 4.2.33 gives the runtime 4.2."}},
        {"spine-csharp, a pre-release",
         UnityPackage,
         "{\"name\": \"" + kCsharp + "\", \"version\": \"4.3.0-beta.2\"}",
         {kCsharp + "|4.3.0-beta.2|4.3|The version 4.3.0-beta.2 gives the runtime 4.3."}},
        {"no version",
         UnityPackage,
         "{\"name\": \"" + kUnity + "\"}",
         {kUnity + "||-|The package names no version."}},
        {"a version that is no version",
         UnityPackage,
         "{\"name\": \"" + kUnity + "\", \"version\": \"4.2\"}",
         {kUnity + "|4.2|-|The package's version is not a version number."}},
        {"another package",
         UnityPackage,
         "{\"name\": \"com.unity.ugui\", \"version\": \"4.2.1\"}",
         {}},
        {"an npm project",
         UnityPackage,
         "{\"name\": \"game\", \"dependencies\": {\"@esotericsoftware/spine-pixi\": \"4.2.43\"}}",
         {}},
        {"malformed, naming spine-csharp",
         UnityPackage,
         "{\"name\": \"" + kCsharp + "\",,}",
         {kCsharp + "||-|The package.json could not be read: it is not valid JSON."}},
        {"malformed, unrelated", UnityPackage, "{\"name\": \"game\"", {}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

TEST(UnityVersionTextTest, ReadsTheEditorVersionAfterTheOpeningSentence) {
    const std::string opening =
        "This Spine-Unity runtime works with data exported from Spine Editor version";
    // The opening sentence must start the file: after a "Notes" line it is not found, and a bare
    // "version 4.2.1" counts as another text. A colon or a space may precede the version. 4.2.xx
    // still gives 4.2, and the final period of " 4.1." is not taken into the version. The package
    // is always kUnity.
    const ReadingCase cases[] = {
        {"4.2 wording",
         UnityVersionText,
         opening + ": 4.2.xx\nPackage: spine-unity, built for Unity 2017.1 and newer.\n",
         {kUnity + "|4.2.xx|4.2|The version 4.2.xx gives the runtime 4.2."}},
        {"4.3 wording",
         UnityVersionText,
         opening + " 4.3.74 and newer.\n",
         {kUnity + "|4.3.74|4.3|The version 4.3.74 gives the runtime 4.3."}},
        {"version at the end of the sentence",
         UnityVersionText,
         opening + " 4.1.\n",
         {kUnity + "|4.1|4.1|The version 4.1 gives the runtime 4.1."}},
        {"no version",
         UnityVersionText,
         opening + ": the latest one.\n",
         {kUnity + "||-|The file names no Spine Editor version."}},
        {"another text", UnityVersionText, "version 4.2.1\n", {}},
        {"the sentence later in the file", UnityVersionText, "Notes\n" + opening + " 4.2.1\n", {}},
        {"empty", UnityVersionText, "", {}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

} // namespace
} // namespace hbk
