// Precompiled for the tests that link Qt Widgets (cmake/hek.cmake).
#include "widgets.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
