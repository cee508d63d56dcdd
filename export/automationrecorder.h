#pragma once

#include "export/automation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvello {

/// A spreadsheet server that starts no application: it records every automation call in order and
/// answers each object-returning call with a fresh object, numbered #0 (the application), #1, ... in the
/// order they are handed out. Log lines:
///   create Excel.Application -> #0
///   #0 put Visible = VT_BOOL true
///   #0 call Workbooks() -> #1
///   #3 get WorkSheets(VT_BSTR "DaraZI") -> #4
///   #4 put Cells(VT_I4 1, VT_I4 1) = VT_BSTR "TC in"
///   release #0
/// A failure can be scripted for the start or for the n-th call; the failing call is logged with
/// " !" and its message.
class AutomationRecorder : public SpreadsheetServer
{
public:
    AutomationRecorder();
    ~AutomationRecorder() override;

    std::shared_ptr<AutomationObject> create(const QString &progId) override;
    void release(std::shared_ptr<AutomationObject> app) override;

    /// The calls so far.
    QStringList log() const;
    /// Objects handed out and not yet destroyed (0 once a caller has dropped every reference).
    int liveObjects() const;

    /// create() throws Error(message).
    void failCreate(const QString &message);
    /// The call with this 0-based number (counting get, call and put since the start) throws Error(message).
    void failCall(int index, const QString &message);

    struct State;

private:
    std::shared_ptr<State> fState;
};

} // namespace tarvello
