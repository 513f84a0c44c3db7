/*
 * Checks that a DetailedException can be caught as a CodeException with message and code intact,
 * and that hek_err::facility() rebuilds two named codes.
 */
#include <QtTest>

#include "core/error_codes.h"
#include "core/exception.h"

class TestException : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void family_caught_by_base()
    {
        try {
            throw DetailedException(QStringLiteral("m"), hek_err::UNSPECIFIED, QStringLiteral("d"));
        } catch (const CodeException& e) {
            QCOMPARE(e.message(), QStringLiteral("m"));
            QCOMPARE(e.code, hek_err::UNSPECIFIED);
            // Catching by reference avoids slicing, so the cast can still find the derived object.
            QVERIFY(dynamic_cast<const DetailedException*>(&e));
        }
    }
    void codes_are_facility_numbers()
    {
        QCOMPARE(hek_err::facility(hek_err::FAC_GENERAL, 0x1C), hek_err::CANCELLED);
        QCOMPARE(hek_err::facility(hek_err::FAC_TREE, 4), hek_err::TREE_BAD_ESCAPE);
    }
};

QTEST_GUILESS_MAIN(TestException)
#include "test_exception.moc"
