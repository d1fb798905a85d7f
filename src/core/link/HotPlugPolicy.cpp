/*
 * Turns udev events and timer wake-ups into open and close steps, keeping a single pending settle
 * deadline that each arrival pushes back.
 */
#include "link/HotPlugPolicy.h"

namespace zentrik {

HotPlugDecision HotPlugPolicy::OnEvent(const UdevEvent& event, const OpenNodes& open) {
    if (event.action == UdevAction::Remove) {
        // The non-empty test keeps a node-less bind event from matching a closed side's empty
        // name.
        const bool ours =
            !event.node.empty() && (event.node == open.configuration || event.node == open.events);
        if (ours) {
            // The keyboard is going; an open still pending would only find it gone.
            deadline_.reset();
            return {HotPlugStep::Close, std::nullopt};
        }
        return {HotPlugStep::Nothing, deadline_};
    }
    if (event.isKeyboard && !open.BothOpen()) {
        // Arrivals at 0 s and 0.5 s leave one deadline, at 2.5 s.
        deadline_ = clock_.NowMicroseconds() + SettleMicroseconds;
    }
    return {HotPlugStep::Nothing, deadline_};
}

HotPlugDecision HotPlugPolicy::OnWake(const OpenNodes& open) {
    if (!deadline_ || clock_.NowMicroseconds() < *deadline_) {
        return {HotPlugStep::Nothing, deadline_};
    }
    deadline_.reset();
    return {open.BothOpen() ? HotPlugStep::Nothing : HotPlugStep::OpenAndReread, std::nullopt};
}

}  // namespace zentrik
