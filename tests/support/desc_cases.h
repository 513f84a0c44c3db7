#pragma once

// Tables of descriptor payloads that the value tests (tests/dvb) and the row tests
// (tests/dvb/widgets) both go through. Header only: each test links its own DVB library.

#include <QtTest>

#include <QByteArray>
#include <QString>

namespace TestSupport {

// payload, number base, caption: the private data specifier in the common display format.
inline void specifierCaptionRows()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("caption");
    QTest::newRow("EACEM decimal") << QByteArray::fromHex("00000028") << 10
                                   << QStringLiteral("Private data specifier - EACEM (40)");
    QTest::newRow("EACEM hexadecimal") << QByteArray::fromHex("00000028") << 16
                                       << QStringLiteral("Private data specifier - EACEM (0x00000028)");
    QTest::newRow("unnamed") << QByteArray::fromHex("00001234") << 10
                             << QStringLiteral("Private data specifier - 4660");
}

// payload, elements: multilingual service name payloads and how many whole elements they hold.
inline void multilingualServiceNameRows()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("elements");
    const QByteArray one = QByteArray::fromHex("656e67" "00" "03414243");
    QTest::newRow("one element, empty provider") << one << 1;
    for (int n = 1; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("+ %1 bytes").arg(n))) << (one + QByteArray(n, 'x')) << 0;
    QTest::newRow("+ 5 bytes forming no element") << (one + QByteArray::fromHex("7275730509")) << 0;
    QTest::newRow("two elements") << (one + QByteArray::fromHex("7275730150015A")) << 2;
    QTest::newRow("empty") << QByteArray() << 0;
}

}  // namespace TestSupport
