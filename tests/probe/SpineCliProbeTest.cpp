/*
 * Checks that SpineCliProbe looks for the executable before starting anything, then sends exactly
 * one request to the IProcessRunner it was given and builds a ProbeReport from the answer.
 * FakeRunner records what the probe would have started, so no real process is launched, and the
 * last test uses the runner from createProcessRunner.
 */
#include "probe/SpineCliProbe.h"

#include "testsupport/Environment.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace hbk {
namespace {

// Records each request and answers with a prepared result.
class FakeRunner final : public IProcessRunner {
public:
    explicit FakeRunner(ProcessResult answer)
        : answer_(std::move(answer)) {}
    // Returns the same prepared result on every call, so the size checks in the tests are what
    // reveal a second run.
    ProcessResult run(const ProcessRequest& request) override {
        requests.push_back(request);
        return answer_;
    }
    std::vector<ProcessRequest> requests;

private:
    ProcessResult answer_;
};

// Banner only, exit code 0, no timeout: enough for the classifier to report Available with just a
// launcher version.
ProcessResult spineOutput() {
    ProcessResult result;
    result.started = true;
    result.exitCode = 0;
    result.output = "Spine Launcher 4.2.1\n";
    return result;
}

// The timeout of -5 reaches the request unchanged, so the probe passes it through without
// clamping; the working folder is the executable's parent, here dir/Spine.
TEST(SpineCliProbeTest, RunsVersionOnceInTheExecutablesFolder) {
    const test::TempDir dir;
    const std::filesystem::path executable = dir.write("Spine/Spine.com", "");
    FakeRunner runner(spineOutput());
    const ProbeReport report = SpineCliProbe(runner).probe(executable, -5);

    ASSERT_EQ(runner.requests.size(), 1u);
    const ProcessRequest& request = runner.requests[0];
    EXPECT_EQ(request.executable, executable);
    EXPECT_EQ(request.arguments, std::vector<std::string>{"--version"});
    EXPECT_EQ(request.workingDirectory, dir.path() / "Spine");
    EXPECT_EQ(request.timeout, -5);
    EXPECT_EQ(report.status, ProbeStatus::Available);
    EXPECT_EQ(report.path, executable);
}

// A bare name has an empty parent path, so the request carries an empty working folder; moving
// into the temp folder first lets the existence check find the file.
TEST(SpineCliProbeTest, BareFileNameRunsInTheCurrentFolder) {
    const test::TempDir dir;
    dir.write("Spine.com", "");
    const test::ScopedCurrentDirectory inside(dir.path().string());
    FakeRunner runner(spineOutput());
    SpineCliProbe(runner).probe("Spine.com", 10000);
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_TRUE(runner.requests[0].workingDirectory.empty());
}

TEST(SpineCliProbeTest, MissingExecutableStartsNothing) {
    const test::TempDir dir;
    // The temp folder itself also counts as missing, so an existing directory fails the check just
    // like an absent file.
    for (const std::filesystem::path& path : {dir.path() / "missing.com", dir.path()}) {
        FakeRunner runner(spineOutput());
        const ProbeReport report = SpineCliProbe(runner).probe(path, 10000);
        EXPECT_TRUE(runner.requests.empty());
        EXPECT_EQ(report.path, path);
        EXPECT_EQ(report.status, ProbeStatus::PathMissing);
        EXPECT_EQ(report.message, "Spine executable does not exist.");
        EXPECT_FALSE(report.launcherVersion);
        EXPECT_FALSE(report.editorVersion);
        EXPECT_EQ(report.exitCode, -1);
        EXPECT_FALSE(report.timedOut);
    }
}

// The missing path ends the probe before the real runner is asked to start anything.
TEST(SpineCliProbeTest, WorksWithTheRealRunner) {
    const test::TempDir dir;
    const std::unique_ptr<IProcessRunner> runner = createProcessRunner();
    const ProbeReport report = SpineCliProbe(*runner).probe(dir.path() / "Spine.com", 1000);
    EXPECT_EQ(report.status, ProbeStatus::PathMissing);
}

} // namespace
} // namespace hbk
