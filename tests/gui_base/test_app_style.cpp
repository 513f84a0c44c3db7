/*
 * Checks the naming, the switching and the menu of the application styles, and how the check box
 * indicator is drawn. The switching tests build a fresh menu object, apply a style by name or
 * through an action, and then compare what the menu reports with the style that QApplication
 * really runs. The style is application-wide and outlives a test, so a test must not rely on which
 * one is installed when it starts. The drawing test needs no menu: it paints one indicator into an
 * image and reads back a single pixel.
 */
#include <QtTest>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <memory>

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "gui_base/app_style.h"

class TestAppStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names()
    {
        QCOMPARE(QByteArray(app_style_key()), QByteArray("app_style"));
        QCOMPARE(default_app_style_name(), QStringLiteral("CleanlooksLight"));
        QVERIFY(is_app_style_name(QStringLiteral("windows")));
        QVERIFY(!is_app_style_name(QStringLiteral("Windows")));
        QVERIFY(!is_app_style_name(QStringLiteral("motif")));
        const QStringList available = available_app_styles();
        QCOMPARE(available.value(0), QStringLiteral("CleanlooksLight"));
        // The name check is case-sensitive and takes lower-case names, so the display names are
        // lowered first. Entry 0 is the default and was compared above.
        for (const QString& name : available.mid(1))
            QVERIFY2(is_app_style_name(name.toLower()), qPrintable(name));
        // Fusion and the like are not offered under their own names.
        QVERIFY(!available.contains(QStringLiteral("Fusion")));
    }

    void apply_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("default") << "CleanlooksLight" << "cleanlookslight";
        // Blanks around the name are dropped and its case is ignored: "  Windows " is stored as
        // "windows".
        QTest::newRow("windows with blanks") << "  Windows " << "windows";
        QTest::newRow("unknown") << "motif" << "cleanlookslight";
        QTest::newRow("empty") << "" << "cleanlookslight";
        // The platform has no such style: the default is used.
        QTest::newRow("not on platform") << "plastique" << "cleanlookslight";
    }
    void apply()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        app_style_menu menu;
        // Before the first apply the name is null, so even applying the default counts as a change
        // and returns true.
        QVERIFY(menu.current_name().isNull());
        QVERIFY(menu.apply_app_style(name));
        QCOMPARE(menu.current_name(), stored);
        // The same name again changes nothing, which the call reports as false. This also holds
        // for "motif", which was resolved to the default the first time.
        QVERIFY(!menu.apply_app_style(name));
        if (stored == QLatin1String("cleanlookslight"))
            QVERIFY(qobject_cast<CleanlooksLiteStyle*>(QApplication::style()));
        else
            QCOMPARE(QApplication::style()->name().toLower(), stored);
        // The checked action follows the style.
        QAction* checked = menu.action_group()->checkedAction();
        QVERIFY(checked);
        QCOMPARE(checked->data().toString(), stored);
        tree_ptr node(menu.app_style_settings_node());
        QCOMPARE(QByteArray(tree_node_name(node.get())), QByteArray("app_style"));
        QCOMPARE(QString::fromUtf8(tree_node_value(node.get())), stored);
    }

    void menu_actions()
    {
        app_style_menu menu;
        const QList<QAction*> actions = menu.action_group()->actions();
        const QStringList available = available_app_styles();
        // The two extra actions are the separator and the default entry, which follow one action
        // for each available style.
        QCOMPARE(actions.size(), available.size() + 2);
        for (int i = 0; i < available.size(); ++i) {
            QCOMPARE(actions[i]->text(), available[i]);
            QVERIFY(actions[i]->isCheckable());
        }
        QVERIFY(actions[0]->isChecked());
        QVERIFY(actions[available.size()]->isSeparator());
        QAction* def = actions.last();
        QCOMPARE(def, menu.default_action());
        QCOMPARE(def->text(), QString::fromUtf8("По умолчанию"));
        QVERIFY(!def->isCheckable());
        QCOMPARE(def->data().toString(), QStringLiteral("cleanlookslight"));
        // Moving away from the default first makes the default action cause a real change, so that
        // the next call can return true.
        menu.apply_app_style(QStringLiteral("windows"));
        QVERIFY(menu.apply_app_style_action(def));
        QCOMPARE(menu.current_name(), QStringLiteral("cleanlookslight"));
        QVERIFY(!menu.apply_app_style_action(nullptr));
    }

    void check_indicator_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("13: scaled") << 13 << true;
        QTest::newRow("20: natural size") << 20 << false;
    }
    void check_indicator()
    {
        QFETCH(int, size);
        QFETCH(bool, scaled);
        CleanlooksLiteStyle style;
        QStyleOptionButton opt;
        opt.rect = QRect(0, 0, size, size);
        opt.state = QStyle::State_On | QStyle::State_Enabled;
        opt.palette = style.standardPalette();
        QImage img(size, size, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it is filled before anything is painted on it.
        img.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixel is read below.
            QPainter p(&img);
            style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p);
        }
        // A darkest pixel of the mark (a = #373E44) is at (3,6) of the mark: there when the mark
        // is scaled into 13 x 13, or at offset (3,3) in the middle of the 19 x 19 box.
        const QPoint at = scaled ? QPoint(3, 6) : QPoint(3 + 3, 3 + 6);
        QCOMPARE(QColor(img.pixel(at)).name(), QStringLiteral("#373e44"));
    }
};

QTEST_MAIN(TestAppStyle)
#include "test_app_style.moc"
