#pragma once
// TQuorDBDataConnection: the data source that attaches a lookup (the lookup button of edit
// forms, the view lookup of a grid column) to a record-list view of a data module. Its data
// set is the view data set of a data view description that is not detailed; it is the
// IQuorLookupView those lookups reach through their lookup source, answered from the view's
// props and description.
//
// Whoever attaches a view takes one use of its module for the connection (AllocModule, usually
// in OnConnect); ReleaseDataConnection, also run when the connection goes, frees the view it
// holds and gives that use back.

#include "data/lookup_view.h"
#include "platform/data/data_source.h"

#include <QPointer>
#include <functional>

class QWidget;
class TColumn;
class TQuorDBModule;
class TQuorDBDataViewInfo;
class TQuorDBDataViewProps;
class TQuorDBDataConnection;

class TQuorDBDataConnection : public TDataSource, public IQuorLookupView {
    Q_OBJECT
    Q_PROPERTY(bool AutoConnect READ AutoConnect WRITE SetAutoConnect)
public:
    using TConnectEvent = std::function<void(TQuorDBDataConnection *Sender)>;

    explicit TQuorDBDataConnection(QObject *owner = nullptr);
    ~TQuorDBDataConnection() override;

    // Attaches a view: the connection's data set becomes the view and its module the view
    // description's module. Anything else (a plain data set, nothing, a detailed view) is
    // ignored without an error. Attaching another view first releases the one held.
    void SetDataSet(TDataSet *value);
    TQuorDBModule *Module() const { return FModule; }
    TQuorDBDataViewProps *Props() const { return FProps; }
    bool AutoConnect() const { return FAutoConnect; }
    void SetAutoConnect(bool value) { FAutoConnect = value; }
    // Raised by Loaded when AutoConnect is set; the handler attaches the view.
    TConnectEvent OnConnect;
    // Called by the owner once its components are set up.
    void Loaded();
    // Frees the view held and gives back the module's use; nothing when not attached.
    void ReleaseDataConnection();

    // ---- IQuorLookupView, over the view's props and description ----
    TDataSet *LookupDataSet() const override;
    bool DecodeFromServerObj() const override;
    QString InfoDecodeTable() const override;
    bool GetViewClosed() const override;
    void UseCurrentConnection() override;
    bool SetToPos(QChar key, qint64 code) override;
    void CreateSearch() override;
    int ShowSearch(QChar &key, QWidget *control, int hiddenColl, qint64 initCode, int helpContext) override;
    TQuorDBEditMode EditMode() const override;
    void SetEditMode(TQuorDBEditMode value) override;
    bool MustResetCache() const override;
    bool MultiSelect() const override;
    // The props' handler, called with the view data set as sender.
    std::function<void(TDataSet *)> AfterChoose() const override;
    void SetAfterChoose(std::function<void(TDataSet *)> handler) override;
    void SetSQLFilterText(const QString &text) override;
    bool ShowRecord(qint64 code, const QString &fieldName) override;
    bool OwnsDataSet(const TDataSet *dataSet) const override;
    bool ModuleBrowsing() const override;

private:
    TQuorDBDataViewInfo *Info() const;

    bool FAutoConnect = true;
    bool attached_ = false;
    QPointer<TQuorDBModule> FModule;
    QPointer<TQuorDBDataViewProps> FProps;
};

// The hooks of a design environment: the data connection of a number (1 to 15 the standard
// lookup connections, larger numbers company documents), and the news of a grid the run-time
// designer made and of each of its columns with the grid's data source. Nothing in this
// program installs them; the designer calls them through the three operations below.
struct TDesignDataHooks {
    std::function<TQuorDBDataConnection *(int index)> DataConnection;
    std::function<void(TDataSource *source, TColumn *column)> DataSource;
    std::function<void(QWidget *grid)> Grid;
};
TDesignDataHooks &DesignDataHooks();
// nullptr while no hook is installed.
TQuorDBDataConnection *GetDesignDataConnection(int index);
// Nothing while no hook is installed.
void NotifyDesignDataSource(TDataSource *source, TColumn *column);
void NotifyDesignGrid(QWidget *grid);
