#include <QtTest>

#include "gui_base/ticon_store.h"

class TestIconStore : public QObject
{
    Q_OBJECT

private slots:
    void namedIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("add") << "add" << QList<int>{32};
        QTest::newRow("search_devs") << "search_devs" << QList<int>{32};
        QTest::newRow("language") << "language" << QList<int>{32};
        QTest::newRow("font_truetype") << "font_truetype" << QList<int>{16, 24, 32};
        QTest::newRow("default") << "default" << QList<int>{16};
    }

    void namedIcons()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, sizes);
        const QIcon icon = ticon_store::instance().icon(name);
        QVERIFY(!icon.isNull());
        QList<int> got;
        for (const QSize& s : icon.availableSizes())
            got << s.width();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, sizes);
    }

    void missing()
    {
        ticon_store& store = ticon_store::instance();
        QVERIFY(store.icon(QStringLiteral("no_such_icon")).isNull());
        QVERIFY(store.pixmap(QStringLiteral("no_such_pixmap")).isNull());
        QVERIFY(store.std_icon(10).isNull());
        QVERIFY(store.std_icon(1).isNull());  // no fallback picture is built in
    }

    void standardIcons()
    {
        ticon_store& store = ticon_store::instance();
        QVERIFY(!store.std_icon(2).isNull());
        QVERIFY(!store.std_icon(8).isNull());
        QVERIFY(!store.std_icon(9).isNull());
        const QImage blank = store.std_icon(0).pixmap(16, 16).toImage();
        QCOMPARE(blank.size(), QSize(16, 16));
        QCOMPARE(qAlpha(blank.pixel(8, 8)), 0);
    }
};

QTEST_MAIN(TestIconStore)
#include "test_icon_store.moc"
