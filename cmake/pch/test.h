// Precompiled for the tests that link Qt Core without Qt Widgets (cmake/hek.cmake).
#include "core.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
