#pragma once

// An XMLTV file of the fixture generator (48 programmes a day over seven days per channel) of
// about the size asked for in MB, a thousandth of it in the smoke run of the test build; made
// once per size and run.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/pair_timing.h"

namespace XmltvBench {

struct Input
{
    static const Input* of_size(int mb)
    {
        static std::map<int, std::unique_ptr<Input>> inputs;
        std::unique_ptr<Input>& in = inputs[mb];
        if (!in)
            in = std::make_unique<Input>(mb);
        return in.get();
    }

    explicit Input(int mb)
    {
        const int channels = std::max(1, mb * 118 / (BenchPairs::kFull ? 10 : 10000));
        QProcess gen;
        gen.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(HEK_SOURCE_DIR "/tests/epg/xmltv_gen.py"), QStringLiteral("fixture"), dir.path(),
                   QStringLiteral("--per-day"), QStringLiteral("48"), QStringLiteral("--channels"),
                   QString::number(channels), QStringLiteral("--bare"), QStringLiteral("1")});
        gen.waitForFinished(-1);
        name = dir.filePath(QStringLiteral("tv_utf8.xml"));
        size = QFileInfo(name).size();
    }
    QTemporaryDir dir;
    QString name;
    qint64 size = 0;
};

}  // namespace XmltvBench
