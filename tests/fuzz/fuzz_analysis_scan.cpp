// Device input of the scan: the bitrate counter reply (raw, and gzip-wrapped so the body parser
// is reached), and the table scanner over read replies cut from the input (records of any
// content and count, device clocks that jump).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "analysis/bitrate/baud_request.h"
#include "analysis/scan/readstream_driver.h"
#include "analysis/scan/tdvb_scanner.h"
#include "core/gzip_mem.h"
#include "core/service/svc_model.h"
#include "device/io/sleep.h"

namespace {

// Makes waits return at once, so the fuzzer's time goes into parsing.
class NoSleep : public DeviceClock
{
public:
    void sleepMs(int) override {}
};

// Serves the fuzz input as device replies. Each read takes a head of 3 bytes (record count, odd
// flag, clock step) and then the record bytes. It doesn't own the data, which must outlive it.
class BytesDriver : public treadstream_driver
{
public:
    BytesDriver(const uint8_t* d, size_t n) : data(d), size(n) {}
    int open_filter(uint16_t, uint16_t, QString&) override { return 0; }
    int close_filter(uint16_t, QString&) override { return 0; }
    int capture_control_303(QString&) override { return 0; }
    int capture_control_305(QString&) override { return 0; }
    int read_packets(uint32_t max_records, QByteArray* reply, uint32_t* first,
                     uint32_t* device_clock, uint32_t* records, QString& error) override
    {
        *first = *device_clock = *records = 0;
        reply->clear();
        // The scan ends through this error, when fewer than 3 bytes are left or at read 401. The
        // cap bounds inputs full of empty reads, which use up only 3 bytes each.
        if (size - at < 3 || ++reads > 400) {
            error = QStringLiteral("end");
            return 1;
        }
        // Keeps the count within 0 to max_records: with a maximum of 32, a byte of 40 gives 40 %
        // 33 = 7.
        const uint32_t n = data[at] % (max_records + 1);
        const bool odd = data[at + 1] & 1;
        clock += uint32_t(data[at + 2]) * 100;
        at += 3;
        // The odd byte makes a reply that isn't a whole number of records: 7 records give 1345
        // bytes, and the division below still reports 7.
        size_t bytes = size_t(n) * 192 + (odd ? 1 : 0);
        if (bytes > size - at)
            bytes = size - at;
        reply->append(QByteArray(8, '\0'));
        reply->append(reinterpret_cast<const char*>(data + at), qsizetype(bytes));
        at += bytes;
        *device_clock = clock;
        *records = uint32_t((reply->size() - 8) / 192);
        return 0;
    }
    int current_time(uint32_t* value, QString&) override
    {
        *value = clock;
        return 0;
    }
    bool is_interrupted() override { return false; }
    void set_info(const QString&) override {}

    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t clock = 0;
    int reads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NoSleep no_sleep;
    // The comma expression in a static initialiser runs the install once, on the first input.
    static const bool installed = (DeviceClock::install(&no_sleep), true);
    (void)installed;
    // The scanner's "PMT ..." debug lines would cost more than the scan.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtDebugMsg && previous)
                previous(type, context, text);
        });
    if (size < 1)
        return 0;
    // The first byte picks the target: 0 a raw counter reply, 1 the same gzip-wrapped, 2 the
    // scanner. It is then cut off the input.
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0 || mode == 1) {
        QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
        if (mode == 1 && size > 0) {
            size_t n = 0;
            uint8_t* packed = gzip_compress(data, size, &n);
            // QByteArray copies the packed bytes, so the buffer can be freed right after.
            reply = QByteArray(reinterpret_cast<const char*>(packed), qsizetype(n));
            std::free(packed);
        }
        Baudrates::CounterSample sample;
        try {
            sample.parse(reply);
        } catch (const Exception&) {
            // A parse that throws must leave no counters behind. Only Exception is caught; another
            // type would end the run as a crash.
            if (!sample.counters.empty())
                abort();
        }
        return 0;
    }
    BytesDriver driver(data, size);
    {
        // Declared after the driver and in its own block, so the scanner is gone before the driver
        // it points to.
        tdvb_scanner scanner(12, &driver, 32, true, true, true);
        QString error;
        // The result is ignored, since running out of input is the normal end; results() must give
        // a list even then.
        scanner.scan(error);
        int32_t conversion = 0;
        svc_list* list = scanner.results(&conversion);
        if (!list)
            abort();
        svc_list_free(list);
        scanner.status_html(driver.clock);
    }
    return 0;
}
