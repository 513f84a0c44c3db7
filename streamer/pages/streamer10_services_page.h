#pragma once

#include <QList>

#include "output/model/output_records.h"
#include "output/pages/services_page_base.h"

class OutputStreamItem;
class QAction;
class QMenu;
class QToolBar;
class tpushbutton;
class txdvb_tree;

namespace StreamingUi {

class Streamer10OutputTree;

// "Список программ" of the 10-input streamer: the inputs' scans on the left, the output
// configuration on the right; checks, fixes, remaps and writes it.
class Streamer10ServicesPage : public ServicesPageBase
{
    Q_OBJECT

public:
    static constexpr int kInputs = 10;

    Streamer10ServicesPage(Device* device, QWidget* parent = nullptr);

    QString title() const override;
    void relang() override;
    void loadFromModel() override;

    DvbOutputTree* outputTree() override;
    Epg::EpgServicesInterfaceBase* epgServicesInterface() override;
    int inputCount() const override { return kInputs; }
    int outputCount() const override { return 1; }
    tree_node* inputServicesNode(int input, bool* empty) override;
    tree_node* outputServicesNode(int output, bool* empty) override;
    void setInputServices(int input, const svc_list* list) override;
    void loadOutputServices(int output, const tree_node* node) override;
    ServicesCheck checkServices(QString* error) override;
    void fixServices(ServicesCheck& check) override;
    DeviceAction* newReadServicesAction(int type, DvbOutputTree* tree) override;
    DeviceAction* newWriteServicesAction(int type, DvbOutputTree* tree, int value) override;

    static s_check_limits streamerLimits();
    // "sort_action" for Russian, "sort_eng_action" for the other languages.
    static QString sortIconName(const QString& language);

    Streamer10OutputTree* streamerTree() const { return m_tree; }
    txdvb_tree* sourceTree() const { return m_source; }
    QAction* sortAction() const { return m_sort; }
    tpushbutton* remapButton() const { return m_remapButton; }
    tpushbutton* netRemapButton() const { return m_netRemapButton; }
    tpushbutton* scanButton() const { return m_scanButton; }

public slots:
    void updateAll();
    void remapSingleStream(OutputStreamItem* stream);
    void remapAllStreams();
    void netConfigAllStreams();
    void scanOutputEpg();

private:
    // One output stream (depth 5) or the whole tree; errors are shown in a box, or thrown on
    // to the caller when `boxErrors` is false.
    void remap(OutputStreamItem* stream, bool boxErrors);
    void netConfig(bool boxErrors);

    s_check_limits m_limits;
    Streamer10OutputTree* m_tree;
    txdvb_tree* m_source;
    QToolBar* m_toolBar;
    QAction* m_scanEpg;
    QAction* m_sort;
    QAction* m_open;
    QAction* m_save;
    tpushbutton* m_scanButton;
    QMenu* m_scanMenu;
    QMenu* m_programmeScanMenu;
    QMenu* m_epgScanMenu;
    QAction* m_scanAll;
    QAction* m_scanAllEpg;
    QList<QAction*> m_scanInputs;
    QList<QAction*> m_scanInputsEpg;
    tpushbutton* m_netRemapButton;
    tpushbutton* m_remapButton;
};

}  // namespace StreamingUi
