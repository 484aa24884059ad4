// Where the headless start goes. Each run is a fresh process on a fresh data folder, since the
// clips, meshes and type tables are made once per process:
//   process      the whole `meadow --headless --seconds 0.02` run, exec to exit (the binary next to
//                this folder, or the path given as the first argument);
//   open         in a forked child: store, settings, runtime and the loading scene's first frame;
//   frames       the later frames until the game scene's first frame has run (the scene's build,
//                its loading steps, the navigation builds), by phase of the runtime's profile.
// The figures are the median and the least of the runs, in milliseconds.
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "meadow-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

double RunProcess(const std::string& meadow) {
    const std::string dir = FreshFolder();
    const std::string data = dir + "/data";
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(meadow.c_str(), meadow.c_str(), "--headless", "--no-telemetry", "--seconds", "0.02", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = Ms(start, Clock::now());
    std::filesystem::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", meadow.c_str(), status);
        std::exit(1);
    }
    return ms;
}

// One start in a forked child of this process, written back through a pipe as "name<TAB>ms" lines:
// "open", "frames", "largest frame", then each phase of the runtime's profile over those frames.
std::vector<std::pair<std::string, double>> RunPhases() {
    const std::string dir = FreshFolder();
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        meadow::Log::SetEcho(false);
        meadow::app::Options options;
        options.headless = true;
        options.noTelemetry = true;
        options.dataDir = dir + "/data";
        std::string out;
        auto put = [&out](const std::string& name, double ms) { out += name + "\t" + std::to_string(ms) + "\n"; };
        std::string error;
        {
            meadow::app::GameSession session(options);
            Clock::time_point t = Clock::now();
            const bool ok = session.Begin(error);
            put("open", Ms(t, Clock::now()));
            meadow::FrameProfile profile;
            double frames = 0, largest = 0;
            if (ok) {
                session.runtime().SetProfile(&profile);
            }
            while (ok && !session.started() && !session.StartFailed(error)) {
                t = Clock::now();
                session.Frame(1.f / 60.f);
                const double ms = Ms(t, Clock::now());
                frames += ms;
                largest = std::max(largest, ms);
            }
            if (!session.started()) {
                std::fprintf(stderr, "the start failed: %s\n", error.c_str());
                _exit(1);
            }
            session.runtime().SetProfile(nullptr);
            put("frames", frames);
            put("largest frame", largest);
            for (const meadow::FrameProfile::Phase& phase : profile.phases()) {
                put(std::string("  ") + phase.name, phase.seconds * 1000);
            }
        }
        (void)!write(fds[1], out.data(), out.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::exit(1);
    }
    std::vector<std::pair<std::string, double>> phases;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const size_t tab = line.find('\t');
        phases.emplace_back(line.substr(0, tab), std::stod(line.substr(tab + 1)));
    }
    return phases;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The least is the run the rest of the machine disturbed least.
double Least(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    const std::string meadow =
        argc > 1 ? argv[1] : (std::filesystem::path(argv[0]).parent_path().parent_path() / "meadow").string();
    constexpr int RUNS = 15;
    std::vector<double> process;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> phases;
    for (int i = 0; i < RUNS; ++i) {
        process.push_back(RunProcess(meadow));
        for (const auto& [name, ms] : RunPhases()) {
            if (!phases.contains(name)) {
                order.push_back(name);
            }
            phases[name].push_back(ms);
        }
    }
    std::printf("meadow headless start over %d runs (ms)      median   least\n", RUNS);
    std::printf("  %-32s %7.1f %7.1f\n", "process (exec to exit)", Median(process), Least(process));
    for (const std::string& name : order) {
        std::printf("  %-32s %7.1f %7.1f\n", name.c_str(), Median(phases[name]), Least(phases[name]));
    }
    return 0;
}
