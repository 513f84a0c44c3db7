/*
 * Picks one seed per process and derives the generators from it; the seed is chosen and printed
 * once, on the first call.
 */
#include "test_seed.h"

#include <QtDebug>

namespace TestSupport {

quint32 testSeed()
{
    static const quint32 seed = [] {
        bool ok = false;
        // Base 0 accepts decimal and 0x forms.
        const quint32 env = qEnvironmentVariable("HEK_TEST_SEED").toUInt(&ok, 0);
        const quint32 s = ok ? env : QRandomGenerator::system()->generate();
        qInfo("random seed %u (replay with HEK_TEST_SEED=%u)", s, s);
        return s;
    }();
    return seed;
}

QRandomGenerator seededGenerator() { return QRandomGenerator(testSeed()); }

QRandomGenerator& testRng()
{
    static QRandomGenerator g(testSeed());
    return g;
}

}  // namespace TestSupport
