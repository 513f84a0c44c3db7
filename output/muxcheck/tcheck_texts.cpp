// The texts of the output checks that name no programme.
#include "output/muxcheck/tcheck_translate_pids.h"

#include "core/xdvb_io_params.h"

// The fix text is looked up in the QObject context, the one txpids_generator::check_source also
// uses, so one translation serves both.
QString tcheck_translate_pids::advice(bool fix_it)
{
    return fix_it ? QCoreApplication::translate("QObject", "Исправьте данную ошибку")
                  : tr("Выполните переназначение PID-ов");
}

QString tcheck_translate_pids::unmapped_conflict_text(int32_t input, uint16_t pid)
{
    return tr("Элементарный поток (вход %1, входной PID %2)\nне может одновременно входить в список unmapped-PID-ов\nи в основную структуру выходного потока.\n%3")
        .arg(QString::number(int64_t(input) + 1), xdvb_format_pid(pid), advice(true));
}

QString tcheck_prg_number::advice()
{
    return tr("Выполните переназначение номеров программ");
}

// message may be null when only the verdict matters, and it is written only on refusal. The text
// states the valid range as 1 to 65535, formatted like the number itself.
bool tcheck_prg_number::check_range(const s_pid_key& key, QString* message)
{
    if (key.value != 0)
        return true;
    if (message)
        *message = tr("Недопустимый номер программы %1.\nДопустимые значения для номеров программ - диапазон [%2..%3]\n%4.")
                       .arg(xdvb_format_prg_num(key.value), xdvb_format_prg_num(1),
                            xdvb_format_prg_num(65535), advice());
    return false;
}

