#pragma once

#include <QSharedPointer>
#include <QStackedWidget>
#include <QWidget>

#include "oem/modulation/modulation_params.h"

class QGridLayout;
class tcheckbox;
class tcombobox;
class tlabel;
class tspinbox;

namespace ModulatorOem {
class ModulatorDvbInfo;
}

namespace ModulationUi {

using DvbInfoPtr = QSharedPointer<ModulatorOem::ModulatorDvbInfo>;

// The editor of one modulation's parameter set. Its choices come from the board's capability
// table, so a board offers only what it supports.
class ModulationBaseWidget : public QWidget
{
    Q_OBJECT
public:
    // Bit 0: no range hint beside the symbol rate.
    using DisplayFlags = int;
    static constexpr DisplayFlags HideSymbolRateHint = 1;

    // dvb::Modulation: 0 none, 1 DVB-T, 2 DVB-S, 3 DVB-S2.
    virtual int modulation() const = 0;
    virtual void relang() {}
    // A set of another modulation is ignored.
    virtual void setParams(const Modulation::ModulationParamsPtr& params) = 0;
    // A new set from the fields; throws GuiException naming the control to focus.
    virtual Modulation::ModulationParamsPtr params() const = 0;

    DisplayFlags displayFlags() const { return m_displayFlags; }

Q_SIGNALS:
    // Whether the fields now differ from the set last shown.
    void changed(bool edited);

public Q_SLOTS:
    void setDisplayFlags(ModulationUi::ModulationBaseWidget::DisplayFlags flags);

protected:
    using QWidget::QWidget;
    virtual void applyDisplayFlags(DisplayFlags flags) { (void)flags; }

private:
    DisplayFlags m_displayFlags = 0;
};

// What the three standard editors share: a grid of captions, inputs and range hints, the set
// last shown, and the change report.
class StandardParamsWidget : public ModulationBaseWidget
{
    Q_OBJECT
public:
    int modulation() const override { return m_modulation; }
    void relang() override;
    void setParams(const Modulation::ModulationParamsPtr& params) override;
    Modulation::ModulationParamsPtr params() const override;

    tcombobox* constellationBox() const { return m_constellation; }
    tcombobox* fecBox() const { return m_fec; }
    tspinbox* symbolRateSpin() const { return m_symbolRate; }
    tlabel* symbolRateHint() const { return m_symbolHint; }

public Q_SLOTS:
    virtual void updateChanged();

protected:
    void applyDisplayFlags(DisplayFlags flags) override;
    StandardParamsWidget(int modulation, const DvbInfoPtr& info, QWidget* parent);
    // Rows in caption order; the caption is shown as given, untranslated.
    tcombobox* addChoice(const QString& caption);
    void addSymbolRate();
    // A row of its own, without caption.
    void addInput(QWidget* input, int column, int span);
    // The lists filled and the initial set taken; called last by each constructor.
    void finish();
    // Selects by value, the input's signals quiet; no match leaves no selection.
    static void select(tcombobox* box, int value);
    static void fill(tcombobox* box, const QList<int>& values, QString (*name)(int));
    // Refusals the editor adds between the constellation and the FEC checks, and after them.
    virtual void checkBeforeFec() const {}
    virtual void checkAfterFec() const {}
    virtual void readFields(Modulation::ModulationParams& set) const;
    virtual void showFields(const Modulation::ModulationParams& set);
    bool offered() const { return m_offered; }
    DvbInfoPtr info() const { return m_info; }
    QList<QWidget*> inputs() const { return m_inputs; }
    static void refuse(const char* message, QWidget* focus);

    tcombobox* m_constellation = nullptr;
    tcombobox* m_fec = nullptr;
    tspinbox* m_symbolRate = nullptr;
    tlabel* m_symbolHint = nullptr;
    tlabel* m_symbolLabel = nullptr;

private:
    const int m_modulation;
    const DvbInfoPtr m_info;
    const bool m_offered;
    QGridLayout* m_grid;
    int m_rows = 0;
    QList<QWidget*> m_inputs;
    Modulation::ModulationParamsPtr m_initial;
};

class DvbSParamsWidget : public StandardParamsWidget
{
    Q_OBJECT
public:
    explicit DvbSParamsWidget(const DvbInfoPtr& info, QWidget* parent = nullptr);
};

class DvbS2ParamsWidget : public StandardParamsWidget
{
    Q_OBJECT
public:
    explicit DvbS2ParamsWidget(const DvbInfoPtr& info, QWidget* parent = nullptr);

    tcombobox* frameSizeBox() const { return m_frameSize; }
    tcombobox* rollOffBox() const { return m_rollOff; }
    tcheckbox* pilotsCheck() const { return m_pilots; }

public Q_SLOTS:
    void updateChanged() override;
    // The code rates of the chosen constellation and frame size, keeping the chosen one when
    // still offered.
    void updateFecs();

protected:
    void checkBeforeFec() const override;
    void checkAfterFec() const override;
    void readFields(Modulation::ModulationParams& set) const override;
    void showFields(const Modulation::ModulationParams& set) override;

private:
    tcombobox* m_frameSize;
    tcombobox* m_rollOff;
    tcheckbox* m_pilots;
};

class DvbTParamsWidget : public StandardParamsWidget
{
    Q_OBJECT
public:
    explicit DvbTParamsWidget(const DvbInfoPtr& info, QWidget* parent = nullptr);

    tcombobox* bandwidthBox() const { return m_bandwidth; }
    tcombobox* guardBox() const { return m_guard; }
    tcombobox* ifftBox() const { return m_ifft; }

protected:
    void checkBeforeFec() const override;
    void checkAfterFec() const override;
    void readFields(Modulation::ModulationParams& set) const override;
    void showFields(const Modulation::ModulationParams& set) override;

private:
    tcombobox* m_bandwidth;
    tcombobox* m_guard;
    tcombobox* m_ifft;
};

class NoModulationParamsWidget : public ModulationBaseWidget
{
    Q_OBJECT
public:
    explicit NoModulationParamsWidget(QWidget* parent = nullptr);
    int modulation() const override { return 0; }
    void relang() override;
    void setParams(const Modulation::ModulationParamsPtr&) override {}
    Modulation::ModulationParamsPtr params() const override;

private:
    tlabel* m_label;
};

// The editors of the modulations a board offers, one shown at a time; the no-modulation page
// stays last.
class ModulationParamsWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit ModulationParamsWidget(QWidget* parent = nullptr);

    // Null for another modulation or one already added.
    ModulationBaseWidget* addModulation(int modulation, const DvbInfoPtr& info);
    ModulationBaseWidget* modulationWidget(int modulation) const;
    void relang();
    // The modulation of the page shown, 0 when it is no editor.
    int currentModulation() const;
    // To the editor of the set's modulation; nothing when there is none.
    void setParams(const Modulation::ModulationParamsPtr& params);
    // The editor's set (which may throw GuiException), or an empty set without an editor.
    Modulation::ModulationParamsPtr params(int modulation) const;

Q_SIGNALS:
    void changed(bool edited);

public Q_SLOTS:
    // The no-modulation page for a modulation without an editor.
    void setCurrentModulationWidget(int modulation);
    // On every page.
    void setDisplayFlags(ModulationUi::ModulationBaseWidget::DisplayFlags flags);

private:
    NoModulationParamsWidget* m_none;
};

}  // namespace ModulationUi
