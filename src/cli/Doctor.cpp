/*
 * Gathers facts about the keyboard's two interfaces, the udev rule and the user's seat, turns them
 * into verdict lines and fixes, prints them, and on request writes a hidapi capture. RunDoctor
 * examines either the simulated keyboard, which always counts as openable, or the real one, whose
 * interfaces it opens and closes again. BuildDoctorReport depends only on those facts and decides
 * usability and each verdict without touching the device. The exit code is DeviceError for an
 * unusable keyboard or a failed capture, UsageError for a capture asked of the simulation, and
 * Success otherwise.
 */
#include "Doctor.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "Cli.h"
#include "config/AtomicFile.h"
#include "connection/Permissions.h"
#include "hid/Capture.h"
#include "hid/HidKeyboard.h"
#include "hid/KeyboardProbe.h"

namespace zentrik::cli {

namespace {

// Skip marks an interface that is not attached, so nothing about it could be tested.
enum class Verdict { Ok, Warn, Fail, Skip };

// Each verdict word is padded to six characters so the names after it line up, as in "ok
// keyboard: found ...".
std::string Line(Verdict verdict, const std::string& name, const std::string& text) {
    const char* const word = verdict == Verdict::Ok     ? "ok    "
                             : verdict == Verdict::Warn ? "warn  "
                             : verdict == Verdict::Fail ? "FAIL  "
                                                        : "skip  ";
    return word + name + ": " + text;
}

// Failed falls through to the return after the switch, which also catches any value outside the
// enumeration.
NodeCheck CheckOf(hid::OpenStatus status) {
    switch (status) {
        case hid::OpenStatus::Opened:
        case hid::OpenStatus::AlreadyOpen:
            return NodeCheck::Openable;
        case hid::OpenStatus::NotFound:
            return NodeCheck::Missing;
        case hid::OpenStatus::PermissionDenied:
            return NodeCheck::Denied;
        case hid::OpenStatus::Failed:
            break;
    }
    return NodeCheck::Failed;
}

// Only a refused node carries its ownership, and only when it could be described: "permission
// denied (NODE: mode ..., owner ..., group ...)". A missing interface is a skip, not a failure.
std::string InterfaceLine(const char* name, NodeCheck check, const std::string& node,
                          const std::string& ownership) {
    switch (check) {
        case NodeCheck::Openable:
            return Line(Verdict::Ok, name, "can be opened (" + node + ")");
        case NodeCheck::Missing:
            return Line(Verdict::Skip, name, "not attached");
        case NodeCheck::Denied:
            return Line(
                Verdict::Fail, name,
                "permission denied (" + node + (ownership.empty() ? "" : ": " + ownership) + ")");
        case NodeCheck::Failed:
            break;
    }
    return Line(Verdict::Fail, name, "cannot be opened (" + node + ")");
}

// No device is touched and both nodes stay empty, which is harmless because BuildDoctorReport
// never prints nodes for a simulated keyboard.
DoctorFacts ExamineSimulated(const Options& options) {
    DoctorFacts facts;
    facts.simulated = options.simulationFile
                          ? "simulated, memory in " + options.simulationFile->string()
                          : "simulated, in memory";
    facts.configuration = NodeCheck::Openable;
    facts.events = NodeCheck::Openable;
    return facts;
}

DoctorFacts ExamineKeyboard() {
    DoctorFacts facts;
    hid::HidKeyboard keyboard;
    const auto nodes = hid::FindKeyboardNodes();
    facts.configuration = CheckOf(keyboard.OpenConfiguration());
    facts.events = CheckOf(keyboard.OpenEvents());
    // OpenPaths is read before Close, so it still names whatever was opened.
    const auto open = keyboard.OpenPaths();
    keyboard.Close();
    // The enumeration names even a node that cannot be opened; an open that succeeded names its
    // node too should the keyboard have arrived in between.
    facts.configurationNode = nodes.configuration;
    facts.eventsNode = nodes.events;
    if (facts.configurationNode.empty() && facts.configuration == NodeCheck::Openable) {
        facts.configurationNode = open.front();
    }
    if (facts.eventsNode.empty() && facts.events == NodeCheck::Openable) {
        facts.eventsNode = open.back();
    }
    // Ownership is looked up only for a refused node, because only the permission-denied line
    // shows it.
    if (facts.configuration == NodeCheck::Denied) {
        facts.configurationOwnership = hid::DescribeNodeOwnership(facts.configurationNode);
    }
    if (facts.events == NodeCheck::Denied) {
        facts.eventsOwnership = hid::DescribeNodeOwnership(facts.eventsNode);
    }
    return facts;
}

// Where the replay harness will get its capture from; not part of this build yet.
// What the keyboard answered through hidapi goes to `file` even when the capture stopped early:
// a partial capture still tells how far the keyboard got.
int WriteCapture(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    // The capture is collected in memory first, so a single atomic write puts it in `file`.
    std::ostringstream capture;
    std::string problem;
    const bool complete = hid::WriteKeyboardCapture(capture, problem);
    const std::string text = capture.str();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (WriteFileAtomically(file, bytes) != FileWriteResult::Written) {
        err << "zentrikctl: cannot write " << file.string() << '\n';
        return DeviceError;
    }
    if (!complete) {
        err << "zentrikctl: the capture in " << file.string() << " is incomplete: " << problem
            << '\n';
        return DeviceError;
    }
    out << "Capture written to " << file.string() << ".\n";
    return Success;
}

}  // namespace

DoctorReport BuildDoctorReport(const DoctorFacts& facts) {
    DoctorReport report;
    // A non-empty description is what marks the simulated keyboard, whose interfaces always count
    // as attached.
    const bool simulated = !facts.simulated.empty();
    const bool configurationAttached = simulated || facts.configuration != NodeCheck::Missing;
    const bool eventsAttached = simulated || facts.events != NodeCheck::Missing;
    const bool denied =
        facts.configuration == NodeCheck::Denied || facts.events == NodeCheck::Denied;
    // Usable needs both interfaces openable; a missing rule or a missing seat never changes
    // usability, only its own verdict.
    report.usable =
        facts.configuration == NodeCheck::Openable && facts.events == NodeCheck::Openable;

    if (simulated) {
        report.checks.push_back(Line(Verdict::Ok, "keyboard", facts.simulated));
    } else if (configurationAttached && eventsAttached) {
        report.checks.push_back(Line(Verdict::Ok, "keyboard",
                                     "found: configuration interface " + facts.configurationNode +
                                         ", event interface " + facts.eventsNode));
    } else if (!configurationAttached && !eventsAttached) {
        report.checks.push_back(Line(Verdict::Fail, "keyboard", "not found"));
        report.fixes.push_back(
            "Plug the keyboard in (USB id 04d9:a1dd; `lsusb -d 04d9:a1dd` lists it once the "
            "system sees it).");
    } else {
        // Exactly one interface is attached here, because the cases of both and neither were taken
        // above.
        report.checks.push_back(Line(
            Verdict::Fail, "keyboard",
            configurationAttached
                ? "found, but only its configuration interface (" + facts.configurationNode + ")"
                : "found, but only its event interface (" + facts.eventsNode + ")"));
        report.fixes.push_back("Replug the keyboard: one of its interfaces did not appear.");
    }

    if (simulated) {
        report.checks.push_back(Line(Verdict::Ok, "configuration interface", "simulated"));
        report.checks.push_back(Line(Verdict::Ok, "event interface", "simulated"));
    } else {
        report.checks.push_back(InterfaceLine("configuration interface", facts.configuration,
                                              facts.configurationNode,
                                              facts.configurationOwnership));
        report.checks.push_back(InterfaceLine("event interface", facts.events, facts.eventsNode,
                                              facts.eventsOwnership));
        if (facts.configuration == NodeCheck::Failed || facts.events == NodeCheck::Failed) {
            report.fixes.push_back(
                "An interface failed to open for a reason other than permissions: replug the "
                "keyboard and look for errors in `sudo dmesg`.");
        }
    }

    // A missing rule is only a warning when the keyboard is usable anyway. For example, both
    // interfaces Openable, no rule and a user at the seat give "warn  udev rule: ..." and no fixes
    // at all.
    const bool ruleMissing = facts.rule.install != RuleInstall::Installed;
    report.checks.push_back(Line(!ruleMissing    ? Verdict::Ok
                                 : report.usable ? Verdict::Warn
                                                 : Verdict::Fail,
                                 "udev rule", DescribeRule(facts.rule)));
    // Not being at a seat fails only when a node was refused; otherwise it is a warning.
    const bool seatless = facts.seat.kind != SeatKind::AtSeat;
    report.checks.push_back(Line(!seatless ? Verdict::Ok
                                 : denied  ? Verdict::Fail
                                           : Verdict::Warn,
                                 "seat", DescribeSeat(facts.seat)));
    // Permission advice is added for a refused node, or for a missing rule on an unusable
    // keyboard; the summary line leads only when a node was refused.
    if (denied || (ruleMissing && !report.usable)) {
        if (denied) {
            report.fixes.push_back(PermissionSummary());
        }
        for (auto& line : PermissionFix(facts.rule, facts.seat)) {
            report.fixes.push_back(std::move(line));
        }
    }
    return report;
}

int RunDoctor(const Options& options, std::ostream& out, std::ostream& err) {
    // The rule and the seat are looked up in both modes, so a simulated run still reports them.
    DoctorFacts facts = options.simulate ? ExamineSimulated(options) : ExamineKeyboard();
    facts.rule = FindKeyboardRule();
    facts.seat = FindSeat();
    const DoctorReport report = BuildDoctorReport(facts);
    for (const auto& line : report.checks) {
        out << line << '\n';
    }
    if (!report.fixes.empty()) {
        out << "\nTo fix:\n";
        for (const auto& line : report.fixes) {
            out << "  " << line << '\n';
        }
    }
    // Flushed so the report appears before any capture message written to the error stream.
    out << (report.usable ? "\nThe keyboard can be used.\n" : "\nThe keyboard cannot be used.\n")
        << std::flush;
    // Two arguments mean "--capture FILE", already checked by the caller, so arguments[1] is the
    // file.
    const bool capture = options.arguments.size() == 2;
    // An unusable keyboard ends the run before the capture is considered; a requested capture is
    // reported as not written.
    if (!report.usable) {
        if (capture) {
            err << "zentrikctl: no capture written: the keyboard cannot be used\n";
        }
        return DeviceError;
    }
    if (capture && options.simulate) {
        err << "zentrikctl: a capture is of the real keyboard; run doctor --capture without "
               "--simulate\n";
        return UsageError;
    }
    if (capture) {
        return WriteCapture(options.arguments[1], out, err);
    }
    return Success;
}

}  // namespace zentrik::cli
