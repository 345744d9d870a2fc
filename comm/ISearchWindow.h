#pragma once

// The window that runs a device search while it is registered with CCommand::SetSearchWindow.
class ISearchWindow {
public:
    static constexpr unsigned kMsgSearchAnswered = 0x0400 + 110;

    virtual ~ISearchWindow() = default;
    // The probe of the highest device ID was answered: the search is over. Called from inside
    // CCommand::OnReceive; closing the port here is allowed.
    virtual void OnSearchAnswered() = 0;
};
