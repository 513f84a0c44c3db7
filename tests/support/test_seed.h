#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

namespace TestSupport {

// The seed of a test's random inputs: HEK_TEST_SEED when set, else a fresh one. It is printed, so
// a failure replays with HEK_TEST_SEED=<seed>.
quint32 testSeed();

// A generator seeded with testSeed().
QRandomGenerator seededGenerator();
// One such generator shared by a test executable.
QRandomGenerator& testRng();

}  // namespace TestSupport
