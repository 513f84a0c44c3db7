// Item values a modulator board's menu screens show, as the HF output, tuner and modulation
// conversions and both modulator boards' section translations read them, and the status lines
// of a tuner board's and a modulator board's status screens. Input: lines
// "label\tvalue" (Latin-1); the first byte picks the board's texts (two modulator boards, two
// tuner boards). Seeds: corpus/oem_menu_values (made by hand: an HF screen of each board, a
// tuner screen, a modulator screen, a modulator status screen).

#include "core/tree_text.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulation_params.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/modulation/modulator_dvb_info.h"
#include "oem/textmenu/modulator_s_menu.h"
#include "oem/textmenu/modulator_smod_menu.h"
#include "oem/textmenu/modulator_text_thread.h"
#include "oem/textmenu/modulator_strings.h"
#include "oem/tuner/tuner_params.h"
#include "oem/tuner/tuner_strings.h"
#include "oem/tuner/tuner_threads.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const ModulatorOem::ModulatorDvbSStrings big;
    const ModulatorOem::ModulatorDvbSModStrings small;
    const TunerOem::TunerS2DualStringSource dual;
    const TunerOem::TunerS2SingleStringSource single;
    const TextMenuStringSource* sources[] = {&big, &small, &dual, &single};
    const int kind = quint8(all.at(0)) & 3;
    const TextMenuStringSource& source = *sources[kind];
    MenuItemValues items;
    for (const QByteArray& line : all.mid(1).split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0)
            items.insert(QString::fromLatin1(line.left(tab)), QString::fromLatin1(line.mid(tab + 1)));
    }
    bool ok = false;
    const ModulatorOem::HfOutputParams hf = ModulatorOem::hfOutputParamsFromMenu(items, source, &ok);
    // Whatever the screen says, the set read back stays inside its ranges.
    if (!ModulatorOem::OutFrequency::inRange(hf.frequency()) ||
        !ModulatorOem::LoFrequency::inRange(hf.loFrequency()))
        __builtin_trap();
    if (items.isEmpty() && ok)
        __builtin_trap();
    const TunerOem::TunerParams tuner = TunerOem::tunerParamsFromMenu(items, source, &ok);
    if (!TunerOem::TunerFrequency::inRange(tuner.frequency()) ||
        !TunerOem::TunerLoFrequency::inRange(tuner.loFrequency()) ||
        (kind < 2 && tuner.loFrequency() != 0) ||
        tuner.lnbPower() < 0 || tuner.lnbPower() > 2 || tuner.diseqc() < 0 || tuner.diseqc() > 4)
        __builtin_trap();
    // Never a null set, only the three standards or none, and it prints what it read.
    const Modulation::ModulationParamsPtr mod =
        Modulation::ModulationParams::fromMenuValues(items, source);
    if (!mod || mod->modulation() < 0 || mod->modulation() > 3)
        __builtin_trap();
    const Modulation::ModulationParamsPtr again =
        Modulation::ModulationParams::fromMenuValues(mod->menuValues(source), source);
    if (mod->modulation() != 0 && *again != *mod)
        __builtin_trap();
    tree_node* node = mod->toNode();
    const Modulation::ModulationParamsPtr stored = Modulation::ModulationParams::createFromNode(node);
    tree_free(node);
    if (!stored || *stored != *mod)
        __builtin_trap();
    (void)ModulatorOem::InputMode::fromMenuText(items.value(QStringLiteral("Mode")), source);
    // The same bytes as a status screen: every line kept is a name, dots and a value.
    const QString screen = QString::fromLatin1(all.mid(1));
    const std::optional<QString> status = TunerOem::statusLines(
        screen, QStringLiteral("Show Status"), QStringLiteral("Tuner 1 Settings"));
    if (status && (screen.indexOf(QStringLiteral("Show Status")) < 0 ||
                   !screen.contains(QStringLiteral("Tuner 1 Settings"))))
        __builtin_trap();
    // A modulator status screen: headings and "   name....value" lines, nothing else.
    const QString summary =
        ModulatorOem::ModulatorTextProcessThread::formatStatus(screen, kind & 1 ? small : big);
    for (const QString& line : summary.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line != QLatin1String("Input 1") && line != QLatin1String("Output") &&
            !(line.startsWith(QLatin1String("   ")) && line.size() >= 27))
            __builtin_trap();
    }
    // The same items as every section the board's read gives: never a null set.
    ModulatorOem::ModulatorStrReadAction read({0, 1, 2, 3}, {});
    ModulatorOem::modulatorSParamsFromMenu({{1, items}, {2, items}, {3, items}}, source, &read);
    if (!read.modulationParams() || read.inputMode() < 0 || read.inputMode() > 3)
        __builtin_trap();
    // And as the small board's read gives them, its spectrum and carrier-only switch moved.
    ModulatorOem::ModulatorStrReadAction smallRead({0, 1, 2, 3}, {});
    ModulatorOem::modulatorSModParamsFromMenu({{1, items}, {2, items}, {3, items}}, source,
                                              ModulatorOem::ModulatorDvbSModInfo(), &smallRead);
    const ModulatorOem::HfOutputParams smallHf = smallRead.hfOutputParams();
    if (!smallRead.modulationParams() || smallRead.inputMode() < 0 || smallRead.inputMode() > 3 ||
        !ModulatorOem::OutFrequency::inRange(smallHf.frequency()))
        __builtin_trap();
    return 0;
}
