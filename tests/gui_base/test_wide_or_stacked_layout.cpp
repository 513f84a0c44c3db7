// The grid that stacks its cells when its columns do not fit side by side.
#include <QLabel>
#include <QtTest>

#include "gui_base/wide_or_stacked_layout.h"

class TestWideOrStackedLayout : public QObject
{
    Q_OBJECT

    static QLabel* fixed(QWidget* parent, int width, int height)
    {
        auto* w = new QLabel(parent);
        w->setMinimumSize(width, height);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        w->setFixedHeight(height);
        return w;
    }

private Q_SLOTS:
    void arrangement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // Columns of 200 and 150 with a gap of 10: the grid from 360 on.
        QTest::newRow("wide enough") << 360 << true;
        QTest::newRow("wider") << 800 << true;
        QTest::newRow("one short") << 359 << false;
        QTest::newRow("narrowest") << 200 << false;
    }
    void arrangement()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QWidget page;
        auto* layout = new WideOrStackedLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        QLabel* type = fixed(&page, 120, 30);
        QLabel* editor = fixed(&page, 200, 100);
        QLabel* calc = fixed(&page, 150, 60);
        QLabel* hf = fixed(&page, 180, 40);
        layout->addWidget(type, 0, 0);
        layout->addWidget(editor, 1, 0);
        layout->addWidget(calc, 1, 1, 1, 1, Qt::AlignTop);
        layout->addWidget(hf, 2, 0);
        layout->setColumnStretch(0, 1);
        layout->setColumnStretch(1, 1);
        QCOMPARE(layout->wideMinimumWidth(), 360);
        // Never wider than its widest cell asks, so a narrow window does not scroll sideways.
        QCOMPARE(layout->minimumSize().width(), 200);
        layout->setGeometry(QRect(0, 0, width, 400));
        QCOMPARE(layout->isWide(), wide);
        if (wide) {
            QCOMPARE(editor->y(), 40);
            QCOMPARE(calc->y(), editor->y());
            QVERIFY(calc->x() >= editor->geometry().right() + 10);
            QCOMPARE(hf->y(), 150);
            QCOMPARE(layout->heightForWidth(width), 190);
            // Equal stretches: the room above the minimum is shared.
            QCOMPARE(editor->width() - 200, calc->width() - 150);
        } else {
            // In the order added, each the full width.
            QCOMPARE(QList<int>({type->y(), editor->y(), calc->y(), hf->y()}),
                     QList<int>({0, 40, 150, 220}));
            QCOMPARE(calc->width(), width);
            QCOMPARE(layout->heightForWidth(width), 260);
        }
    }
};

QTEST_MAIN(TestWideOrStackedLayout)
#include "test_wide_or_stacked_layout.moc"
