/*
 * Checks a status lamp widget for its size and start state, its repaints and its picture. The
 * picture is rendered off screen into an image and judged by counting pixels, so no reference
 * image is needed and fonts may differ. The repaint test shows a real window and counts paint
 * events through an event filter.
 */
#include <QImage>
#include <QtTest>

#include "tesk/pages/graphic_status_widget.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on; true would keep the widget from painting.
        return false;
    }
};

QImage drawn(GraphicStatusWidget::Status status)
{
    GraphicStatusWidget lamp;
    lamp.resize(160, GraphicStatusWidget::FixedHeight);
    lamp.setStatus(status);
    QImage image(lamp.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without the fill neither the counts nor the image
    // comparisons would be repeatable.
    image.fill(Qt::white);
    // Empty flags leave out the window background, so the white fill stays where the lamp paints
    // nothing.
    lamp.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int pixelsOf(const QImage& image, QColor color)
{
    // Only exact matches count; blended pixels, as on a smoothed edge, do not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                ++n;
    return n;
}

// Right of the word "Status", where the circle and the status word are.
int darkPixelsFrom(const QImage& image, int x0)
{
    // Both lamp colours count as dark: qGray gives 64 for dark green and 87 for red, against 255
    // for white.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

}  // namespace

// The board pages' lamp.
class TestStatusLamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAndStart()
    {
        GraphicStatusWidget lamp;
        QCOMPARE(lamp.status(), GraphicStatusWidget::NoStatus);
        QCOMPARE(lamp.height(), 16);
        QCOMPARE(lamp.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(lamp.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }

    void sameStatusRepaintsOnce()
    {
        GraphicStatusWidget lamp;
        lamp.resize(160, 16);
        lamp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lamp));
        PaintCounter counter;
        // Installed after the window is exposed, to keep the paint caused by showing it out of the
        // count.
        lamp.installEventFilter(&counter);
        lamp.setStatus(GraphicStatusWidget::Alarm);
        QTRY_COMPARE(counter.count, 1);
        lamp.setStatus(GraphicStatusWidget::Alarm);
        QCoreApplication::processEvents();
        // A missing repaint cannot be waited for, so a late one gets 50 ms to arrive.
        QTest::qWait(50);
        QCOMPARE(counter.count, 1);
        lamp.setStatus(GraphicStatusWidget::Ok);
        // The count moves again, so the unchanged 1 above was not due to a filter that had stopped
        // working.
        QTRY_COMPARE(counter.count, 2);
    }

    void alarmStatesOfActions_data()
    {
        // Plain int columns spare the enum a metatype declaration.
        QTest::addColumn<int>("alarmState");
        QTest::addColumn<int>("status");
        QTest::newRow("no alarm") << 0 << int(GraphicStatusWidget::Ok);
        QTest::newRow("alarm") << 1 << int(GraphicStatusWidget::Alarm);
        QTest::newRow("unknown") << -1 << int(GraphicStatusWidget::NoStatus);
        QTest::newRow("other") << 7 << int(GraphicStatusWidget::NoStatus);
    }

    void alarmStatesOfActions()
    {
        QFETCH(int, alarmState);
        QFETCH(int, status);
        QCOMPARE(int(GraphicStatusWidget::ofAlarmState(alarmState)), status);
    }

    // No status: the word and an outline, nothing filled and no status word; a value out of
    // range draws the same.
    void drawing()
    {
        const QImage none = drawn(GraphicStatusWidget::NoStatus);
        const QImage ok = drawn(GraphicStatusWidget::Ok);
        const QImage alarm = drawn(GraphicStatusWidget::Alarm);
        QCOMPARE(pixelsOf(none, QColor(Qt::darkGreen)), 0);
        QCOMPARE(pixelsOf(none, QColor(Qt::red)), 0);
        QVERIFY(pixelsOf(ok, QColor(Qt::darkGreen)) > 40);
        QVERIFY(pixelsOf(alarm, QColor(Qt::red)) > 40);
        QCOMPARE(pixelsOf(alarm, QColor(Qt::darkGreen)), 0);
        // The outline only: far fewer dark pixels right of the word than with the filled
        // circle and its word.
        QVERIFY(darkPixelsFrom(none, 60) > 0);
        QVERIFY(darkPixelsFrom(ok, 60) > darkPixelsFrom(none, 60) + 40);
        // Compares whole images, which works because drawn() always uses the same size and fill.
        QCOMPARE(drawn(GraphicStatusWidget::Status(9)), none);
        QCOMPARE(drawn(GraphicStatusWidget::Status(-1)), none);
    }
};

// Widgets need a QApplication, so the guiless main would not do.
QTEST_MAIN(TestStatusLamp)
#include "test_status_lamp.moc"
