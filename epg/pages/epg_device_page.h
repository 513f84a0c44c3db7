#pragma once

#include "device/widgets/device_page.h"

#include <QByteArray>

#include <memory>

struct tree_node;
class tgroupbox;
class tpushbutton;
class tsplitter;

struct dvb_time;

namespace Epg {
struct tepg_select_params;
class tepg_src_params;
struct tepg_device_info;
}  // namespace Epg

namespace EpgUi {

class EpgLinkWidget;
class EpgRuntimeParamsWidget;
class EpgSelectParamsWidget;
class EpgSourceWidget;

// "EPG" of the multiplexer: the EPG module's runtime parameters, and the image built from an
// XMLTV source for the output and extra programmes linked to its channels.
class tepg_device_page : public DevicePage
{
    Q_OBJECT

public:
    static constexpr const char* select_node = "epg_select_params";
    static constexpr const char* src_node = "epg_params_v2";
    static constexpr const char* sibling_key = "muxer_services_page";

    tepg_device_page(Device* device, QWidget* parent = nullptr);
    ~tepg_device_page() override;

    const char* key() const override { return "epg_device_page"; }
    QString title() const override;
    void relang() override;
    void onEnter() override;
    void storeToModel() override;
    void loadFromModel() override;

    EpgRuntimeParamsWidget* runtimeWidget() const { return m_runtime; }
    EpgSourceWidget* sourceWidget() const { return m_source; }
    EpgLinkWidget* linkWidget() const { return m_links; }
    EpgSelectParamsWidget* selectWidget() const { return m_select; }
    tpushbutton* appendButton() const { return m_append; }
    tpushbutton* deleteButton() const { return m_delete; }
    tpushbutton* loadButton() const { return m_load; }
    tpushbutton* queryButton() const { return m_query; }
    tpushbutton* writeButton() const { return m_write; }
    tpushbutton* propertiesButton() const { return m_properties; }
    Epg::tepg_src_params* sourceSettings() const { return m_settings.get(); }

    // The image's range for a selection: none (zero times) when it is off, else n_days whole
    // days from its start.
    static void selectionRange(const Epg::tepg_select_params& select, dvb_time* from, dvb_time* to);

public slots:
    void onRuntimeSettingsDefault();
    void onRuntimeSettingsQuery();
    void onRuntimeSettingsWrite();
    void appendPn();
    void deletePn();
    void onSrcSettingsDefault();
    void loadEpg();
    void getEpgProperties();
    void onSourceStateChanged(bool ready);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool queryDeviceInfo(Epg::tepg_device_info* info);
    bool loadImage(const QByteArray& image);
    void showBuildReport(const QString& text);
    void fitGroupHeights(int width);
    // Puts the node under its name, or removes that name when there is none.
    void storeNode(const char* name, tree_node* node);

    std::unique_ptr<Epg::tepg_src_params> m_settings;
    tsplitter* m_splitter;
    tgroupbox* m_runtime_group;
    EpgRuntimeParamsWidget* m_runtime;
    tpushbutton* m_query;
    tpushbutton* m_runtime_default;
    tpushbutton* m_write;
    tgroupbox* m_forming_group;
    EpgSourceWidget* m_source;
    EpgLinkWidget* m_links;
    tpushbutton* m_append;
    tpushbutton* m_delete;
    EpgSelectParamsWidget* m_select;
    tpushbutton* m_properties;
    tpushbutton* m_src_default;
    tpushbutton* m_load;
};

}  // namespace EpgUi
