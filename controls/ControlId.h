#pragma once

class QObject;

// The numeric ID a control was registered under (object name "ctrl<ID>"); 0 when it has none.
class ControlId {
public:
    static int Of(const QObject& control);
};
