// Gradle scripts, version catalogs and poms: spine-libgdx and spine-android.
#include "ReadingSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

using test::ReadingCase;
using enum DeclarationFile;

// Group and artifact of the two watched libraries, which open each expected reading. Readings are
// written as coordinate|version as written|runtime, or - when none is settled|message.
const std::string kLibgdx = "com.esotericsoftware.spine:spine-libgdx";
const std::string kAndroid = "com.esotericsoftware.spine:spine-android";
// Tail of the message for a Gradle property that cannot be resolved, appended after "The property
// NAME". It lists where values are looked up and which sources are left out.
const std::string kNotSet =
    " is not set in the build script, a root project's ext or a gradle.properties file; -P and the "
    "user's gradle.properties are not read.";

// The runtime is the major.minor pair whenever the version fixes it: 4.1.+ and 4.2-SNAPSHOT still
// give 4.1 and 4.2, and [4.2,4.3) allows only 4.2. By contrast, 4.+, latest.release and [4.1,5.0)
// span several runtimes and give -. A classifier after the version is dropped, and in a rich
// version strictly wins over prefer. The same dependency in two projects counts once. Comments, a
// library's own publishing coordinates and an exclude yield nothing. A $ inside single quotes
// stays literal because Groovy does not interpolate there.
TEST(GradleTest, ReadsLiteralsAndTheForms) {
    const ReadingCase cases[] = {
        {"string notation",
         Gradle,
         R"(dependencies {
    implementation "com.esotericsoftware.spine:spine-libgdx:4.2.5"
})",
         {kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"map notation over two lines",
         Gradle,
         R"(dependencies {
    api group: 'com.esotericsoftware.spine', name: 'spine-libgdx',
        version: '4.0.18.1'
})",
         {kLibgdx + "|4.0.18.1|4.0|The version 4.0.18.1 gives the runtime 4.0."}},
        {"a dynamic patch",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:4.1.+' }",
         {kLibgdx + "|4.1.+|4.1|The version 4.1.+ gives the runtime 4.1."}},
        {"a snapshot",
         Gradle,
         "dependencies { api \"com.esotericsoftware.spine:spine-libgdx:4.2-SNAPSHOT\" }",
         {kLibgdx + "|4.2-SNAPSHOT|4.2|The version 4.2-SNAPSHOT gives the runtime 4.2."}},
        {"a classifier",
         Gradle,
         "dependencies { api \"com.esotericsoftware.spine:spine-libgdx:4.2.5:sources@jar\" }",
         {kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"a dynamic minor",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:4.+' }",
         {kLibgdx + "|4.+|-|A dynamic version allows more than one runtime."}},
        {"latest",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:latest.release' }",
         {kLibgdx + "|latest.release|-|A dynamic version allows more than one runtime."}},
        {"a range",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:[4.2,4.3)' }",
         {kLibgdx + "|[4.2,4.3)|4.2|The version range allows only the runtime 4.2."}},
        {"a wide range",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:[4.1,5.0)' }",
         {kLibgdx + "|[4.1,5.0)|-|The version range allows more than one runtime."}},
        {"no version",
         Gradle,
         "dependencies { api 'com.esotericsoftware.spine:spine-libgdx' }",
         {kLibgdx + "||-|The dependency names no version."}},
        {"a property in single quotes",
         Gradle,
         "def spineVersion = '4.2.5'\ndependencies { api 'com.esotericsoftware.spine:spine-libgdx:"
         "$spineVersion' }",
         {kLibgdx + "|$spineVersion|-|The version is in single quotes, where Groovy substitutes no "
                    "property."}},
        {"the same dependency twice counts once",
         Gradle,
         R"(
project(':desktop') { dependencies { api "com.esotericsoftware.spine:spine-libgdx:4.2.5" } }
project(':core') { dependencies { api "com.esotericsoftware.spine:spine-libgdx:4.2.5" } }
)",
         {kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"comments are not read",
         Gradle,
         R"(dependencies {
    // implementation "com.esotericsoftware.spine:spine-libgdx:3.8.99"
    /* implementation "com.esotericsoftware.spine:spine-libgdx:4.0.18"
       api "com.esotericsoftware.spine:spine-libgdx:4.1.0" */
    implementation "com.badlogicgames.gdx:gdx:1.12.1"
})",
         {}},
        {"a library's own publishing coordinates",
         Gradle,
         R"(
group = 'com.esotericsoftware.spine'
version = '4.2.5'
publishing {
    publications {
        mavenJava(MavenPublication) {
            groupId = 'com.esotericsoftware.spine'
            artifactId = 'spine-libgdx'
            version = '4.2.5'
        }
    }
}
dependencies { exclude group: 'com.esotericsoftware.spine', module: 'spine-libgdx' }
)",
         {}},
        {"Kotlin, string notation",
         GradleKotlin,
         R"(dependencies {
    implementation("com.esotericsoftware.spine:spine-android:4.2.7")
})",
         {kAndroid + "|4.2.7|4.2|The version 4.2.7 gives the runtime 4.2."}},
        {"Kotlin, named arguments",
         GradleKotlin,
         R"(dependencies {
    implementation(
        group = "com.esotericsoftware.spine",
        name = "spine-android",
        version = "4.1.0",
    )
})",
         {kAndroid + "|4.1.0|4.1|The version 4.1.0 gives the runtime 4.1."}},
        {"Kotlin, a rich version",
         GradleKotlin,
         R"(dependencies {
    implementation("com.esotericsoftware.spine:spine-android") {
        version {
            prefer("4.2.0")
            strictly("4.2.7")
        }
    }
})",
         {kAndroid + "|4.2.7|4.2|The version 4.2.7 gives the runtime 4.2."}},
        {"Kotlin, an expression",
         GradleKotlin,
         "dependencies { implementation(\"com.esotericsoftware.spine:spine-android:"
         "${libs.versions.spine.get()}\") }",
         {kAndroid + "|${libs.versions.spine.get()}|-|The version is an expression the reader does "
                     "not evaluate."}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// A fake file tree serves the property lookups. The rows show the order in which a value is
// sought: the script itself first, then the nearest gradle.properties, then the root project's
// ext. So $spineVersion gives 4.2.+ when defined in the script, 4.1.0 for core and 4.0.18 for
// desktop.
TEST(GradleTest, FindsThePropertiesAVersionNames) {
    test::FakeProjectFiles files;
    // CRLF line ends, a # comment and blanks around = must all be tolerated. This file gives core
    // its spineVersion of 4.1.0.
    files.add("game/core/gradle.properties", "# versions\r\nspineVersion = 4.1.0\r\n");
    // Shared by core and desktop, and desktop, having no file of its own, reads 4.0.18 here.
    // gdxVersion uses the : separator that properties files also allow. longVersion continues over
    // a backslash-newline with the next line's indentation dropped, so it reads 4.2.5.
    files.add("game/gradle.properties", "spineVersion=4.0.18\ngdxVersion:1.12.1\n"
                                        "longVersion=4.2.\\\n    5\n");
    // Root script of game. Values in ext blocks, even nested inside allprojects, and ext.name
    // assignments count, but def localOnly is a script-local variable and stays unresolved.
    // ext.chained refers to rootSpine, so $chained resolves through a second property to 4.2.1.
    files.add("game/build.gradle", R"(
buildscript { repositories { mavenCentral() } }
def localOnly = '3.8.99'
allprojects {
    ext {
        appName = 'game'
        rootSpine = '4.2.1'
    }
}
ext.otherSpine = "4.1.1"
ext.chained = "${rootSpine}"
)");
    // Root script of kt. extra["rootSpine"] and val chained by extra(...) are project extras, so
    // rootProject.extra["chained"] gives 4.2.2. val hidden is local, so property("hidden") is
    // reported as not set.
    files.add("kt/build.gradle.kts", R"(
val hidden = "3.8.99"
extra["rootSpine"] = "4.2.2"
val chained by extra("4.2.2")
)");
    // core and desktop share the root game and differ only in whether a gradle.properties lies
    // beside them. kotlin has kt as its root.
    const FileContext core{"game/core", {"game"}, &files};
    const FileContext desktop{"game/desktop", {"game"}, &files};
    const FileContext kotlin{"kt/app", {"kt"}, &files};
    // The head of a string-notation dependency, left open so each row appends its own version
    // reference and the closing quote and brace.
    const std::string api = "dependencies { api \"com.esotericsoftware.spine:spine-libgdx:";
    // Pairs a case with the context it is read in. A reference member is enough because the three
    // contexts outlive the rows.
    struct Row {
        ReadingCase reading;
        const FileContext& context;
    };
    // Besides $name and ${name}, the rows cover a concatenation with project.spineVersion and a
    // map-notation version given as a bare name. They also cover Kotlin's typed val and by project
    // delegate, and rootProject paths into ext and extra. Both unresolved rows end in kNotSet.
    const Row rows[] = {
        {{"gradle.properties beside the script",
          Gradle,
          api + "$spineVersion\" }",
          {kLibgdx + "|$spineVersion|4.1|The version 4.1.0 gives the runtime 4.1."}},
         core},
        {{"gradle.properties above it",
          Gradle,
          api + "${spineVersion}\" }",
          {kLibgdx + "|${spineVersion}|4.0|The version 4.0.18 gives the runtime 4.0."}},
         desktop},
        {{"a continued line",
          Gradle,
          api + "$longVersion\" }",
          {kLibgdx + "|$longVersion|4.2|The version 4.2.5 gives the runtime 4.2."}},
         desktop},
        {{"the same file first",
          Gradle,
          "def spineVersion = '4.2.+'\n" + api + "$spineVersion\" }",
          {kLibgdx + "|$spineVersion|4.2|The version 4.2.+ gives the runtime 4.2."}},
         core},
        {{"a root project's ext",
          Gradle,
          api + "$rootSpine\" }",
          {kLibgdx + "|$rootSpine|4.2|The version 4.2.1 gives the runtime 4.2."}},
         core},
        {{"a root project's ext, by its path",
          Gradle,
          api + "${rootProject.ext.otherSpine}\" }",
          {kLibgdx +
           "|${rootProject.ext.otherSpine}|4.1|The version 4.1.1 gives the runtime 4.1."}},
         core},
        {{"not a root project's local variable",
          Gradle,
          api + "$localOnly\" }",
          {kLibgdx + "|$localOnly|-|The property localOnly" + kNotSet}},
         core},
        {{"a property set nowhere",
          Gradle,
          api + "$spineRuntime\" }",
          {kLibgdx + "|$spineRuntime|-|The property spineRuntime" + kNotSet}},
         core},
        {{"concatenation",
          Gradle,
          "dependencies { api 'com.esotericsoftware.spine:spine-libgdx:' + project.spineVersion }",
          {kLibgdx + "|project.spineVersion|4.1|The version 4.1.0 gives the runtime 4.1."}},
         core},
        {{"map notation with a property",
          Gradle,
          "ext { mine = '4.0.5' }\ndependencies { implementation group: "
          "'com.esotericsoftware.spine', name: 'spine-libgdx', version: mine }",
          {kLibgdx + "|mine|4.0|The version 4.0.5 gives the runtime 4.0."}},
         core},
        {{"Kotlin, a typed val",
          GradleKotlin,
          "val spineVersion: String = \"4.2.3\"\ndependencies { implementation("
          "\"com.esotericsoftware.spine:spine-android:$spineVersion\") }",
          {kAndroid + "|$spineVersion|4.2|The version 4.2.3 gives the runtime 4.2."}},
         core},
        {{"Kotlin, by project",
          GradleKotlin,
          "val spineVersion: String by project\ndependencies { implementation("
          "\"com.esotericsoftware.spine:spine-android:$spineVersion\") }",
          {kAndroid + "|$spineVersion|4.1|The version 4.1.0 gives the runtime 4.1."}},
         core},
        {{"a root project's ext, through another",
          Gradle,
          api + "$chained\" }",
          {kLibgdx + "|$chained|4.2|The version 4.2.1 gives the runtime 4.2."}},
         core},
        {{"Kotlin, a root project's extra",
          GradleKotlin,
          "dependencies { implementation(\"com.esotericsoftware.spine:spine-android:"
          "${rootProject.extra[\"chained\"]}\") }",
          {kAndroid + "|${rootProject.extra[\"chained\"]}|4.2|The version 4.2.2 gives the runtime "
                      "4.2."}},
         kotlin},
        {{"Kotlin, property()",
          GradleKotlin,
          "dependencies { implementation(\"com.esotericsoftware.spine:spine-android:"
          "${property(\"hidden\")}\") }",
          {kAndroid + "|${property(\"hidden\")}|-|The property hidden" + kNotSet}},
         kotlin},
    };
    // Each row is read with its own context, so the same reference can resolve differently for
    // core and desktop.
    for (const Row& row : rows) {
        test::expectReadings(row.reading, row.context);
    }
}

// A dependency on another library must not lead to any lookup, even though its version $c names a
// property.
TEST(GradleTest, AScriptWithoutASpineDependencyOpensNothing) {
    test::FakeProjectFiles files;
    const FileContext context{"app", {"."}, &files};
    EXPECT_TRUE(
        test::readBytes(Gradle, "dependencies { api \"a:b:$c\" }", context).declarations.empty());
    // files.asked staying empty is how the test sees that no properties file was requested.
    EXPECT_TRUE(files.asked.empty());
}

// Each text is cut off, or nested or repeated far beyond a real script: 200000 braces or
// parentheses, or 100000 quotes inside ${. Reading has to return normally for all of them.
TEST(GradleTest, NoInputMakesItFailOrHang) {
    // Unclosed strings, comments and blocks, and nesting deeper than any script.
    for (const std::string& text :
         {std::string("dependencies { api \"com.esotericsoftware.spine:spine-libgdx:${"),
          std::string("dependencies { api \"\"\"com.esotericsoftware.spine:spine-libgdx:4.2"),
          std::string("/* com.esotericsoftware.spine:spine-libgdx:4.2.1"),
          std::string(200000, '{') + "api 'com.esotericsoftware.spine:spine-libgdx:4.2.1'",
          std::string(200000, '(') + std::string(200000, ')') + "{",
          "\"${" + std::string(100000, '"') + "}\""}) {
        const FileReading reading = test::readBytes(Gradle, text);
        // Only a normal return matters here. Each text names the library at most once, so at most
        // one declaration may come out.
        EXPECT_LE(reading.declarations.size(), 1u);
    }
}

// The catalog covers a version.ref into [versions], a rich version whose strictly value wins over
// prefer, an inline table with require, group and name given apart, the string shorthand, a ref
// naming no entry and a library without a version. gdx-core and [plugins] are not reported. The
// expected readings follow the aliases in alphabetical order, spine-android through spine-rich.
// Invalid TOML that names the library gives one reading carrying the error, while invalid TOML
// that does not gives none. Non-ASCII text is accepted in comments and strings but not in bare
// keys.
TEST(VersionCatalogTest, ReadsTheLibrariesOfTheCatalog) {
    const ReadingCase cases[] = {
        {"each form",
         VersionCatalog,
         R"([versions]
gdx = "1.12.1"
spine = "4.2.5"
spineRich = { strictly = "4.1.0", prefer = "4.1.2" }

[libraries]
gdx-core = { module = "com.badlogicgames.gdx:gdx", version.ref = "gdx" }
spine-libgdx = { module = "com.esotericsoftware.spine:spine-libgdx", version.ref = "spine" }
spine-android = { group = "com.esotericsoftware.spine", name = "spine-android", version = "4.2.7" }
spine-old = "com.esotericsoftware.spine:spine-libgdx:3.8.99"
spine-rich = { module = "com.esotericsoftware.spine:spine-libgdx", version.ref = "spineRich" }
spine-inline = { module = "com.esotericsoftware.spine:spine-libgdx", version = { require = "4.0.+" } }
spine-missing = { module = "com.esotericsoftware.spine:spine-libgdx", version.ref = "nope" }
spine-none = { module = "com.esotericsoftware.spine:spine-libgdx" }

[plugins]
android = { id = "com.android.application", version = "8.2.0" }
)",
         {kAndroid + "|4.2.7|4.2|The version 4.2.7 gives the runtime 4.2.",
          kLibgdx + "|4.0.+|4.0|The version 4.0.+ gives the runtime 4.0.",
          kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2.",
          kLibgdx + "||-|The version.ref names no entry of [versions].",
          kLibgdx + "||-|The dependency names no version.",
          kLibgdx + "|3.8.99|3.8|The version 3.8.99 gives the runtime 3.8.",
          kLibgdx + "|4.1.0|4.1|The version 4.1.0 gives the runtime 4.1."}},
        {"no Spine library",
         VersionCatalog,
         "[libraries]\ngdx = \"com.badlogicgames.gdx:gdx:1.12.1\"\n",
         {}},
        {"malformed, naming Spine",
         VersionCatalog,
         "[libraries]\nspine = { module = \"com.esotericsoftware.spine:spine-android\", version = "
         "}\n",
         {kAndroid + "||-|The file could not be read: it is not valid TOML."}},
        {"malformed, unrelated", VersionCatalog, "[versions\n", {}},
        {"characters beyond ASCII",
         VersionCatalog,
         "# \u00c9dition \u00e9t\u00e9 \u3001 \ufb01\n[versions]\nspine = \"4.2.5\" # \u0493\n"
         "[libraries]\nspine = { module = \"com.esotericsoftware.spine:spine-libgdx\", version.ref "
         "= \"spine\", note = \"\u00e9\u0493\u3001\ufb01\" }\n",
         {kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"characters beyond ASCII where TOML has none",
         VersionCatalog,
         "[libraries]\nspine = { module = \"com.esotericsoftware.spine:spine-libgdx\", "
         "version\u0493ref = \"x\", \u00a1 = 1 }\n",
         {kLibgdx + "||-|The file could not be read: it is not valid TOML."}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// Wraps a body in a pom header with the Maven namespace, so each case writes only what lies inside
// project.
std::string pom(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<project xmlns=\"http://maven.apache.org/POM/4.0.0\"\n"
           "         xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "  <modelVersion>4.0.0</modelVersion>\n" +
           body + "\n</project>\n";
}

// A dependency on a library of the watched group. An empty version leaves the version element out
// altogether, which the no-version case relies on.
std::string dependency(const std::string& artifact, const std::string& version) {
    return "<dependency><groupId>com.esotericsoftware.spine</groupId><artifactId>" + artifact +
           "</artifactId>" + (version.empty() ? "" : "<version>" + version + "</version>") +
           "</dependency>";
}

// Only dependencies under dependencies, dependencyManagement and profiles count, so the
// commented-out one and the one inside a build plugin do not. The managed spine-android and the
// unversioned one under dependencies yield a single reading with 4.1.0. ${spine.version} and
// ${project.version} resolve from this pom, CDATA content is read as text and blanks around a
// version are trimmed. A version written with a character reference is reported as written and
// judged not a version number. A malformed pom naming the library yields one error reading, and an
// unclosed tag naming nothing yields none.
TEST(MavenPomTest, ReadsTheDependenciesAndWhatTheirVersionsName) {
    const ReadingCase cases[] = {
        {"properties and dependencyManagement",
         MavenPom,
         pom(R"(
  <!-- <dependency><groupId>com.esotericsoftware.spine</groupId>
       <artifactId>spine-libgdx</artifactId><version>3.8.99</version></dependency> -->
  <groupId>com.example</groupId>
  <artifactId>game</artifactId>
  <version>1.0.0</version>
  <properties>
    <spine.version>4.2.5</spine.version>
  </properties>
  <dependencyManagement>
    <dependencies>
      <dependency>
        <groupId>com.esotericsoftware.spine</groupId>
        <artifactId>spine-android</artifactId>
        <version>4.1.0</version>
      </dependency>
    </dependencies>
  </dependencyManagement>
  <dependencies>
    <dependency>
      <groupId>com.esotericsoftware.spine</groupId>
      <artifactId>spine-libgdx</artifactId>
      <version>${spine.version}</version>
    </dependency>
    <dependency>
      <groupId>com.esotericsoftware.spine</groupId>
      <artifactId>spine-android</artifactId>
    </dependency>
  </dependencies>
  <build><plugins><plugin><dependencies>)" +
             dependency("spine-libgdx", "3.8.99") + "</dependencies></plugin></plugins></build>"),
         {kAndroid + "|4.1.0|4.1|The version 4.1.0 gives the runtime 4.1.",
          kLibgdx + "|${spine.version}|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"the project's version, CDATA and entities",
         MavenPom,
         pom("<version>4.2.9</version><profiles><profile><dependencies>" +
             dependency("spine-libgdx", "${project.version}") +
             dependency("spine-android", "<![CDATA[4.1.3]]>") +
             "<dependency><groupId>com.esotericsoftware.spine</groupId><artifactId>spine-android"
             "</artifactId><version>&#x34;.0</version></dependency>"
             "</dependencies></profile></profiles>"),
         {kLibgdx + "|${project.version}|4.2|The version 4.2.9 gives the runtime 4.2.",
          kAndroid + "|4.1.3|4.1|The version 4.1.3 gives the runtime 4.1.",
          kAndroid + "|&#x34;.0|-|The version is not a version number."}},
        {"blanks and line ends around a version",
         MavenPom,
         pom("<dependencies>" + dependency("spine-libgdx", "\n\t  4.2.5\n  ") + "</dependencies>"),
         {kLibgdx + "|4.2.5|4.2|The version 4.2.5 gives the runtime 4.2."}},
        {"a range",
         MavenPom,
         pom("<dependencies>" + dependency("spine-libgdx", "[4.2.0,4.2.99]") + "</dependencies>"),
         {kLibgdx + "|[4.2.0,4.2.99]|4.2|The version range allows only the runtime 4.2."}},
        {"a property set nowhere",
         MavenPom,
         pom("<dependencies>" + dependency("spine-libgdx", "${spine}") + "</dependencies>"),
         {kLibgdx + "|${spine}|-|The property spine is not set in this pom's properties; a parent "
                    "pom is not read."}},
        {"no version anywhere",
         MavenPom,
         pom("<dependencies>" + dependency("spine-libgdx", "") + "</dependencies>"),
         {kLibgdx +
          "||-|The dependency names no version, and this pom's dependencyManagement gives "
          "none; a parent pom is not read."}},
        {"a library's own coordinates",
         MavenPom,
         pom("<groupId>com.esotericsoftware.spine</groupId><artifactId>spine-libgdx</artifactId>"
             "<version>4.2.5</version><dependencies><dependency><groupId>com.badlogicgames.gdx"
             "</groupId><artifactId>gdx</artifactId><version>1.12.1</version></dependency>"
             "</dependencies>"),
         {}},
        {"malformed, naming Spine",
         MavenPom,
         pom("<dependencies>" + dependency("spine-android", "4.2.1") + "</dependency>"),
         {kAndroid + "||-|The file could not be read: it is not well-formed XML."}},
        {"an unclosed tag", MavenPom, "<project><dependencies><dependency", {}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

} // namespace
} // namespace hbk
