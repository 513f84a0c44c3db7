#pragma once

#include "gui_base/twidget.h"
#include "streamer/streaming/igmp.h"

class tcombobox;

// Shows values in the code form of its IGMP version; its own value is the code (version 3) or
// the value itself (versions 1 and 2).
class IgmpSpinBox : public tspinbox
{
    Q_OBJECT
public:
    explicit IgmpSpinBox(QWidget* parent = nullptr);

    int igmpVersion() const { return m_version; }
    // The value the box stands for, in code-form units.
    uint decodedValue() const { return decoded(uint(value())); }
    // Of the range's ends.
    virtual uint displayedMinimum() const;
    virtual uint displayedMaximum() const;

public slots:
    virtual void setIgmpVersion(int version);
    // Rounded up to a representable value of the current version.
    void setValue(uint value);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

    uint decoded(uint v) const { return m_version == 3 ? igmpCodeToValue(v, 3) : v; }
    // The box's own value of a value in code-form units.
    int encoded(uint value) const;
    // Before the value is set again by setIgmpVersion.
    virtual void versionChanged(int) {}
    virtual uint scale() const { return 1; }

    int m_version = 2;
};

// The query interval: versions 1 and 2 take raw seconds up to 31744.
class IgmpSpinBox2 : public IgmpSpinBox
{
    Q_OBJECT
public:
    using IgmpSpinBox::IgmpSpinBox;

protected:
    void versionChanged(int version) override;
};

// Shows the decoded value times the scale (the response box: units of 100 ms).
class ScaledIgmpSpinBox : public IgmpSpinBox
{
    Q_OBJECT
public:
    ScaledIgmpSpinBox(int scale, QWidget* parent = nullptr);
    uint displayedMinimum() const override { return IgmpSpinBox::displayedMinimum() * m_scale; }
    uint displayedMaximum() const override { return IgmpSpinBox::displayedMaximum() * m_scale; }

protected:
    uint scale() const override { return m_scale; }

private:
    uint m_scale;
};

// The querier editor of a port: on/off (the group box's check), version, robustness, query
// interval and maximum response time.
class IgmpQuerierWidget : public tgroupbox
{
    Q_OBJECT
public:
    explicit IgmpQuerierWidget(QWidget* parent = nullptr);

    void setParams(const IgmpQuerierParams& params);
    // Throws GuiException when no version is chosen.
    IgmpQuerierParams params() const;
    void relang();

    QString intervalLabelText() const;
    QString responseLabelText() const;

signals:
    void changed();
    void verChanged(int version);

public slots:
    void onVerChange(int index);

private:
    tcombobox* m_version;
    tspinbox* m_robustness;
    IgmpSpinBox2* m_interval;
    ScaledIgmpSpinBox* m_response;
    tlabel* m_versionLabel;
    tlabel* m_robustnessLabel;
    tlabel* m_intervalLabel;
    tlabel* m_responseLabel;
};
