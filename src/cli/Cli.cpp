#include "Cli.h"

#include <memory>
#include <ostream>

#include "Options.h"
#include "ProgramPaths.h"
#include "Show.h"
#include "app/AppState.h"
#include "config/DataFolder.h"
#include "config/KeymapFile.h"
#include "link/ConfigurationRead.h"
#include "link/Trace.h"
#include "sim/SimulatedKeyboard.h"

namespace zentrik::cli {

namespace {

// The keyboard the command talks to, with the trace wrappers when asked for.
struct Connection {
    std::unique_ptr<sim::SimulatedKeyboard> simulated;
    SleepingPacer sleeping;
    std::unique_ptr<TracingTransport> tracingTransport;
    std::unique_ptr<TracingPacer> tracingPacer;
    std::unique_ptr<ReportProtocol> protocol;
};

std::string Describe(sim::OpenResult result, const std::filesystem::path& file) {
    switch (result) {
        case sim::OpenResult::Unreadable:
            return "cannot read the simulation file " + file.string();
        case sim::OpenResult::Damaged:
            return "the simulation file " + file.string() +
                   " is not a simulated keyboard's memory; it was left as it is";
        case sim::OpenResult::Unwritable:
            return "cannot create the simulation file " + file.string();
        default:
            return {};
    }
}

class Session {
  public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), state_(std::make_unique<AppState>()) {}

    int Run() {
        if (options_.command != "show") {
            err_ << "zentrikctl: unknown command " << options_.command << '\n' << UsageText;
            return UsageError;
        }
        for (const auto& argument : options_.arguments) {
            if (argument != "--json") {
                err_ << "zentrikctl: show takes only --json\n";
                return UsageError;
            }
        }
        if (const int status = Connect(); status != Success) {
            return status;
        }
        if (const int status = StartupRead(); status != Success) {
            return status;
        }
        if (options_.arguments.empty()) {
            PrintConfiguration(out_, state_->image, state_->deviceFirmwareVersion);
        } else {
            PrintConfigurationJson(out_, state_->image, state_->deviceFirmwareVersion);
        }
        return Success;
    }

  private:
    int Connect() {
        if (!options_.simulate) {
            err_ << "zentrikctl: no keyboard found (use --simulate for the simulated keyboard)\n";
            return DeviceError;
        }
        connection_.simulated = std::make_unique<sim::SimulatedKeyboard>();
        if (options_.simulationFile) {
            const auto result = connection_.simulated->OpenFile(*options_.simulationFile);
            if (const auto problem = Describe(result, *options_.simulationFile); !problem.empty()) {
                err_ << "zentrikctl: " << problem << '\n';
                return DeviceError;
            }
        }
        Transport* transport = connection_.simulated.get();
        Pacer* pacer = &connection_.sleeping;
        if (options_.trace) {
            const TraceSink sink = [this](const std::string& line) { err_ << line << '\n'; };
            connection_.tracingTransport = std::make_unique<TracingTransport>(*transport, sink);
            connection_.tracingPacer = std::make_unique<TracingPacer>(*pacer, sink);
            transport = connection_.tracingTransport.get();
            pacer = connection_.tracingPacer.get();
        }
        connection_.protocol = std::make_unique<ReportProtocol>(*transport, *pacer);
        return Success;
    }

    // As the window does at start: keymap.bin first, the keyboard's own values over it, then the
    // snapshots and keymap.bin saved again.
    int StartupRead() {
        const auto folder = ChooseDataFolder(ProgramFolder(), options_.dataDir, UserDataFolder());
        const auto keymapFile = folder.StateFile(KeymapFileName);
        ResetKeyRecords(state_->keyRecords);
        state_->reloadKeyRecordsOnly = false;
        const auto load = LoadKeymapFile(keymapFile, state_->image, state_->keyRecords,
                                         state_->reloadKeyRecordsOnly);
        if (load == KeymapLoad::CreateFailed) {
            err_ << "zentrikctl: warning: cannot write " << keymapFile.string()
                 << "; settings are not kept on this computer\n";
        }
        state_->updaterFirmware = ReadVersionFile(folder.ShippedFile(VersionFileName));

        auto read = std::make_unique<ConfigImage>();
        DeviceIdentity identity;
        if (ReadStartupConfiguration(*connection_.protocol, *read, identity) !=
            TransferStatus::Ok) {
            err_ << "zentrikctl: the keyboard stopped answering while its settings were read; "
                    "nothing was changed\n";
            return DeviceError;
        }
        MergeDeviceFields(state_->image, *read);
        state_->deviceFirmwareVersion = {identity.FirmwareMajor(), identity.FirmwareMinor()};
        TakeSnapshot(*state_);
        SaveKeyRecords(*state_);
        if (load != KeymapLoad::CreateFailed &&
            SaveKeymapFile(keymapFile, state_->image, state_->keyRecords) !=
                FileWriteResult::Written) {
            err_ << "zentrikctl: warning: cannot write " << keymapFile.string() << '\n';
        }
        return Success;
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<AppState> state_;
    Connection connection_;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseOptions(args);
    if (!parsed.options) {
        err << "zentrikctl: " << parsed.error << '\n' << UsageText;
        return UsageError;
    }
    Session session(*parsed.options, out, err);
    return session.Run();
}

}  // namespace zentrik::cli
