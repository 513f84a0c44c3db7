#pragma once

class QObject;
class QString;

// Shows the connection texts of device command processors (the main window's status bar).
// Processors reach it by a queued connection on the thread of connInfoContext(); the
// connection goes with that object.
class ConnInfoReceiver
{
public:
    virtual ~ConnInfoReceiver() = default;

    virtual void setStatusBarInfo(const QString& text, int milliseconds) = 0;
    virtual QObject* connInfoContext() = 0;
};
