#pragma once

// Window message numbers kept from the device console's message map, so handlers and traces
// keep their familiar names.
inline constexpr int kWmUser = 0x0400;
// The graph tells its owner that a dragged filter changed (0x464).
inline constexpr int WM_FILTER_DRAGGED = kWmUser + 100;

// What the response graph needs from the window that owns it. The call is synchronous: the
// owner reads the dragged filter, updates its controls and queues the new values before the
// graph goes on.
class IGraphOwner {
public:
    virtual ~IGraphOwner() = default;

    // WM_FILTER_DRAGGED: filterIndex is the index, in its equaliser, of the band last picked up.
    // In crossover mode the owner compares both crossover filters itself.
    virtual void OnFilterDragged(int filterIndex) = 0;
    // Every step of a drag, for display only: the owner shows the filter's new values and
    // sends nothing (OnFilterDragged follows for that).
    virtual void OnFilterMoved(int filterIndex) { static_cast<void>(filterIndex); }
};
