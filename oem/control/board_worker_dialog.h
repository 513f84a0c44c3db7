#pragma once

#include <QString>

class ProgressThread;

// Runs a board's worker in a modal progress dialog centred over the main window and waits for
// it; true when the dialog ended accepted (the worker finished without failure).
bool runBoardWorker(ProgressThread* thread, const QString& title);
