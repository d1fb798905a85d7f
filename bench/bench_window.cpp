// The main window's costs: one full repaint with the skins kept decoded against the same repaint
// decoding every PNG (targets: at least 10x faster and under 2 ms), the time from starting the
// program to its first painted frame (target under 150 ms, offscreen), and the resident memory
// once the keyboard's settings have been read (target under 45 MB). The share_of_* counters
// divide each figure by its target.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "ui/controls/QtCanvas.h"
#include "ui/controls/Resources.h"
#include "ui/controls/SkinImages.h"
#include "windows/MainWindowModel.h"

namespace {

using namespace zentrik;
using Clock = std::chrono::steady_clock;

// The folder of the built program, compiled in from ZENTRIK_BIN_DIR; the skins are looked up under
// it and the window program is started from it.
const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

// Every host call is a no-op and no colour is ever chosen, so the model can paint and react
// without a real window behind it.
class NoHost final : public MainWindowHost {
  public:
    void Repaint() override {}
    void HideWindow() override {}
    void CloseWindow() override {}
    void StartWindowDrag() override {}
    void SetWaitCursor(bool) override {}
    std::optional<Colour> ChooseColour() override { return std::nullopt; }
};

// Each question is answered Cancel, so no step of the model waits on a user.
class NoDialogs final : public Dialogs {
  public:
    void Message(const std::u16string&, const std::u16string&) override {}
    Answer AskOkCancel(const std::u16string&, const std::u16string&) override {
        return Answer::Cancel;
    }
};

class NoShell final : public Shell {
  public:
    void Open(const std::u16string&, const std::u16string&) override {}
    void Start(const std::u16string&) override {}
    void OpenUrl(const std::string&) override {}
};

// A window as a user sees it mid-edit: Wave, a hovered key and a few modified keys.
struct Window {
    // Key records are reset before the settings are changed; the selected key 63 and the modified
    // flags of keys 1, 20, 54 and 80 give the paint a hovered key and marked keys to draw.
    Window() {
        ResetKeyRecords(state->keyRecords);
        state->image.lightEffect = 3;
        state->image.responseTime = 5;
        state->assign.selectedKey = 63;
        for (const int key : {1, 20, 54, 80}) {
            state->keyModifiedFlags[static_cast<std::size_t>(key)] = 1;
        }
    }
    // Declared before `model`, which binds a reference to `*state` and to the three stubs; members
    // build in declaration order, so moving `model` above them would hand it objects not yet
    // built.
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    NoHost host;
    NoDialogs dialogs;
    NoShell shell;
    MainWindowModel model{*state, host, dialogs, shell, "updater"};
};

// Average seconds per paint over `repaints` paints after one paint not counted, e.g. 20 paints in
// 10 ms give 0.0005; `repaints` must be above zero.
double RepaintSeconds(ui::SkinCaching caching, int repaints) {
    Window window;
    ui::SkinImages skins(caching);
    const QString folder = ui::SkinFolder(QString::fromStdString(BinDir.string()),
                                          LanguageId::English, ui::SkinSubfolder::None);
    // A new canvas each time, so only `skins` carries over between paints; with Keep its decoded
    // images are reused, with DecodeEveryTime each PNG is decoded again.
    const auto paint = [&] {
        ui::QtCanvas canvas(skins, folder);
        canvas.Begin("main.png");
        window.model.Paint(canvas);
        benchmark::DoNotOptimize(canvas.Result());
    };
    paint();  // the first paint decodes in both cases
    const auto start = Clock::now();
    for (int i = 0; i < repaints; ++i) {
        paint();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / repaints;
}

// The loop times a repaint with kept skins; the counters come from two separate measurements with
// their own windows, 20 kept paints against 5 decoding ones (target ratio at least 10), and
// `share_of_2ms` turns, e.g., 0.5 ms into 0.25.
void RepaintWithKeptSkins(benchmark::State& state) {
    Window window;
    ui::SkinImages skins(ui::SkinCaching::Keep);
    const QString folder = ui::SkinFolder(QString::fromStdString(BinDir.string()),
                                          LanguageId::English, ui::SkinSubfolder::None);
    for (auto _ : state) {
        ui::QtCanvas canvas(skins, folder);
        // A failed Begin skips the benchmark rather than timing paints with no background.
        if (!canvas.Begin("main.png")) {
            state.SkipWithError("no skins; build the skins target first");
            break;
        }
        window.model.Paint(canvas);
        benchmark::DoNotOptimize(canvas.Result());
    }
    const double kept = RepaintSeconds(ui::SkinCaching::Keep, 20);
    const double decoding = RepaintSeconds(ui::SkinCaching::DecodeEveryTime, 5);
    state.counters["decoding_over_kept"] = decoding / kept;
    state.counters["share_of_2ms"] = kept / 0.002;
}
BENCHMARK(RepaintWithKeptSkins)->Unit(benchmark::kMicrosecond);

// Runs the window program with `args` offscreen and returns its wall time; `output` gets what it
// printed.
double RunProgram(const std::string& args, std::string& output) {
    // One folder per benchmark process, removed after each run, so every start finds an empty data
    // folder.
    const auto data =
        std::filesystem::temp_directory_path() / ("zentrik-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // Paths are quoted for the shell and standard error is dropped, so `output` holds standard
    // output alone; the measured time includes starting the shell.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + (BinDir / "zentrik").string() +
                                "' --simulate --data-dir '" + data.string() + "' " + args +
                                " 2>/dev/null";
    const auto start = Clock::now();
    // The clock stops only after `pclose`, which waits for the program to end.
    FILE* pipe = ::popen(command.c_str(), "r");
    output.clear();
    if (pipe != nullptr) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        ::pclose(pipe);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove_all(data);
    return seconds;
}

void StartToFirstFrame(benchmark::State& state) {
    std::string output;
    double total = 0;
    for (auto _ : state) {
        const double seconds = RunProgram("--quit-after-first-frame", output);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    // The mean over the iterations against 150 ms: ten runs totalling 1.2 s give 0.12 s each, a
    // share of 0.8.
    state.counters["share_of_150ms"] = total / static_cast<double>(state.iterations()) / 0.150;
}
BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void ResidentMemoryAfterStartupRead(benchmark::State& state) {
    std::string output;
    double kilobytes = 0;
    const auto shot = std::filesystem::temp_directory_path() /
                      ("zentrik-bench-" + std::to_string(::getpid()) + ".png");
    for (auto _ : state) {
        RunProgram("--print-memory --screenshot '" + shot.string() + "'", output);
        // The figure is taken after the first ": " in the output, in kB; `stod` reads the leading
        // number and stops at " kB".
        const auto colon = output.find(": ");
        if (colon == std::string::npos) {
            state.SkipWithError("the program printed no memory figure");
            break;
        }
        kilobytes = std::stod(output.substr(colon + 2));
    }
    std::filesystem::remove(shot);
    // With one iteration, `kilobytes` is that run's figure: 40960 kB gives 40 MB and a share of
    // about 0.89.
    state.counters["resident_MB"] = kilobytes / 1024;
    state.counters["share_of_45MB"] = kilobytes / 1024 / 45;
}
BENCHMARK(ResidentMemoryAfterStartupRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, so the in-process repaints run offscreen too; the
    // started programs get the platform through their own command line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::InitResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
