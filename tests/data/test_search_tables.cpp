// Search tables against the run's server: a filtered view that shows nothing until a search
// sets its filter and keeps its markers for the next one, the view's hooks around a new
// filter, a direct table that keeps the user's row across local filters, and the refresh of
// one saved record's row (appended, edited, gone, outside the local filter).
#include "data/search_tables.h"
#include "record_road_fixture.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

const QString ViewSql = QStringLiteral("SELECT codpart, den_part, sold FROM <owner>.parteneri <where_filter> ORDER BY codpart");
const QString KeySql = QStringLiteral("SELECT codpart, den_part, sold FROM <OWNER>.parteneri WHERE codpart = <pk_code>");

QList<int> Codes(TDataSet &table) {
    QList<int> codes;
    const TBookmark mark = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        codes << table.Fields(0)->AsInteger();
    if (table.BookmarkValid(mark))
        table.GotoBookmark(mark);
    return codes;
}

class TRecordingView : public IQuorSearchTableView {
public:
    bool PrepareOpenSQL(QString &sql) override {
        ++opens;
        if (viewSql.isEmpty())
            return false;
        sql = viewSql;
        return true;
    }
    bool PrepareRefreshSQL(TQuorDBSQLProperty &) override { return false; }
    QString ViewTimingName() const override { return QStringLiteral("DMParteneri.VParteneri"); }
    bool ModifyNestedLoop() const override { return true; }
    void AfterFilterApplied(TDataSet *dataSet) override { filtered << dataSet->RecordCount(); }
    void PositionOnSearchInitCode() override { ++positioned; }

    QString viewSql;
    int opens = 0;
    QList<int> filtered;
    int positioned = 0;
};

class PgSearchTableTest : public RecordRoadTest {
protected:
    void SetUp() override {
        RecordRoadTest::SetUp();
        connection_ = Connect();
    }
    std::unique_ptr<TQuorSQLConnection> connection_;
};

TEST_F(PgSearchTableTest, PgFilteredViewShowsNothingUntilASearchSetsItsFilter) {
    TQuorDBFilteredDirectSearchTable view;
    view.SetConnection(connection_.get());
    view.SetSQL(ViewSql);
    bool openingSeen = false;
    view.OnCustomizeSqlText = [&](TQuorDBSQLTable *) { openingSeen = DirectSearchOpening(); };
    EXPECT_EQ(S(view.SimpleSQLFilter()), "1=0");
    EXPECT_TRUE(view.SQLFilteringEnabled());
    view.Open();
    EXPECT_EQ(view.RecordCount(), 0);
    EXPECT_TRUE(openingSeen);
    EXPECT_FALSE(DirectSearchOpening());
    EXPECT_EQ(view.SQL(), ViewSql);  // the markers stay for the next filter

    view.SetSimpleSQLFilter(QStringLiteral("codpart >= 2"));
    EXPECT_EQ(Codes(view), (QList<int>{2, 3}));
    view.SetSimpleSQLFilter(QString());
    EXPECT_EQ(Codes(view), (QList<int>{1, 2, 3}));

    // Filtering switched off runs the text without a filter; on again, with it.
    view.SetSimpleSQLFilter(QStringLiteral("codpart = 1"));
    view.SetSQLFilteringEnabled(false);
    EXPECT_EQ(view.RecordCount(), 3);
    view.SetSQLFilteringEnabled(true);
    EXPECT_EQ(Codes(view), (QList<int>{1}));

    // A closed table only stores the filter; the next opening uses it.
    view.Close();
    view.SetSimpleSQLFilter(QStringLiteral("codpart = 3"));
    EXPECT_FALSE(view.Active());
    view.Open();
    EXPECT_EQ(Codes(view), (QList<int>{3}));
}

TEST_F(PgSearchTableTest, PgNewFilterRunsTheViewsHooksWithNestedLoopsBackOn) {
    TRecordingView link;
    link.viewSql = ViewSql;
    TQuorDBFilteredDirectSearchTable view;
    view.SetConnection(connection_.get());
    view.SetSQL(QStringLiteral("SELECT 1 AS never"));  // the view's own text wins
    view.ViewLink = &link;
    connection_->VS.g_sUser = QStringLiteral("TEST");  // a logged-in session tunes its plans
    QList<bool> nestedDuringOpen;
    view.OnCustomizeSqlText = [&](TQuorDBSQLTable *) { nestedDuringOpen << connection_->GetNestedLoop(); };
    view.Open();
    EXPECT_EQ(link.opens, 1);
    EXPECT_EQ(view.SQL(), ViewSql);
    view.SetSimpleSQLFilter(QStringLiteral("codpart <> 2"));
    EXPECT_EQ(link.filtered, (QList<int>{2}));
    EXPECT_EQ(link.positioned, 1);
    EXPECT_EQ(nestedDuringOpen, (QList<bool>{true, false}));
    EXPECT_TRUE(connection_->GetNestedLoop());

    // A failing open still gives the nested loops back and enables the data controls.
    EXPECT_THROW(view.SetSimpleSQLFilter(QStringLiteral("no_such_column = 1")), EDatabaseError);
    EXPECT_FALSE(view.Active());
    EXPECT_TRUE(connection_->GetNestedLoop());
    EXPECT_FALSE(view.ControlsDisabled());
    EXPECT_TRUE(DirectSearchOpening()) << "the open never finished";
    view.SetSimpleSQLFilter(QStringLiteral("codpart = 1"));
    view.Open();
    EXPECT_FALSE(DirectSearchOpening());
}

TEST_F(PgSearchTableTest, PgDirectTableKeepsTheUsersRowAcrossLocalFilters) {
    TQuorDBDirectSearchTable view;
    view.SetConnection(connection_.get());
    TQuorDBSQLProperty props;
    props.SetText(ViewSql);
    view.SetSQLProps(&props);
    EXPECT_TRUE(view.SQL().contains(QStringLiteral("S1.parteneri"))) << S(view.SQL());
    view.Open();
    EXPECT_EQ(view.RecordCount(), 3);  // a plain table drops the filter markers

    ASSERT_TRUE(view.LocateByPK(2));
    view.SetFilter(QStringLiteral("codpart >= 2"));
    view.SetFiltered(true);
    EXPECT_EQ(view.Fields(0)->AsInteger(), 2);
    view.SetFilter(QStringLiteral("codpart <> 3"));
    EXPECT_EQ(view.Fields(0)->AsInteger(), 2);
    view.SetFiltered(false);
    EXPECT_EQ(view.Fields(0)->AsInteger(), 2);
    EXPECT_FALSE(view.LocateByPK(99));

    // New properties on an open table: it opens again on the new text.
    props.SetText(QStringLiteral("SELECT codpart FROM <owner>.parteneri WHERE codpart < 3 ORDER BY codpart"));
    view.SetSQLProps(&props);
    EXPECT_TRUE(view.Active());
    EXPECT_EQ(Codes(view), (QList<int>{1, 2}));
    view.SetSQLProps(nullptr);  // ignored
    EXPECT_EQ(view.RecordCount(), 2);
}

TEST_F(PgSearchTableTest, PgSearchTableIsAReadOnlyQueryWithInertSearches) {
    TQuorDBSearchTable table;
    table.SetConnection(connection_.get());
    TQuorDBSQLProperty props;
    props.SetText(QStringLiteral("SELECT codpart FROM parteneri ORDER BY codpart"));
    table.SetSQLProps(&props);
    table.SetSearchType(TQuorDBSearchType::stSQL);
    EXPECT_EQ(table.SearchType(), TQuorDBSearchType::stNone);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_FALSE(table.LocateByPK(2));
    EXPECT_FALSE(table.CanModify());
    EXPECT_THROW(table.Edit(), EDatabaseError);
}

TEST_F(PgSearchTableTest, PgRefreshAtPKBringsOneSavedRowUpToDate) {
    TQuorDBFilteredDirectSearchTable view;
    view.SetConnection(connection_.get());
    view.SetSQL(ViewSql);
    view.SetSimpleSQLFilter(QStringLiteral("codpart <= 2"));
    view.Open();
    ASSERT_EQ(Codes(view), (QList<int>{1, 2}));
    TQuorDBPatternSQLProperty pattern;
    pattern.SetText(KeySql);

    // A record saved as new: its row is appended and current.
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.parteneri (codpart, den_part, sold) VALUES (4, 'Delta', 7.25)")));
    view.RefreshAtPK(pattern, 4, TQuorDBNetState::dsNetInsert, false);
    EXPECT_EQ(Codes(view), (QList<int>{1, 2, 4}));
    EXPECT_EQ(view.Fields(0)->AsInteger(), 4);
    EXPECT_EQ(S(view.FieldByName(QStringLiteral("den_part"))->AsString()), "Delta");
    EXPECT_EQ(S(pattern.SimpleFilter()), "");
    EXPECT_FALSE(pattern.Text().contains(QStringLiteral("<OWNER>."), Qt::CaseInsensitive));
    EXPECT_FALSE(view.ControlsDisabled());

    // An edited record: the row of its code changes in place.
    ASSERT_TRUE(db_->Exec(QStringLiteral("UPDATE s1.parteneri SET den_part = 'Alfa Nou' WHERE codpart = 1")));
    view.Last();
    view.RefreshAtPK(pattern, 1, TQuorDBNetState::dsNetEdit, false);
    EXPECT_EQ(view.RecordCount(), 3);
    ASSERT_TRUE(view.LocateByPK(1));
    EXPECT_EQ(S(view.FieldByName(QStringLiteral("den_part"))->AsString()), "Alfa Nou");

    // A record the view's SQL no longer finds: nothing changes, and no empty row is left
    // behind for a new one.
    view.RefreshAtPK(pattern, 99, TQuorDBNetState::dsNetEdit, false);
    view.RefreshAtPK(pattern, 98, TQuorDBNetState::dsNetInsert, false);
    EXPECT_EQ(Codes(view), (QList<int>{1, 2, 4}));
    EXPECT_EQ(view.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(shown_.empty());

    // Outside the active local filter: the user is told the row left the view.
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.parteneri (codpart, den_part) VALUES (5, 'Epsilon')")));
    view.SetFilter(QStringLiteral("codpart < 5"));
    view.SetFiltered(true);
    view.RefreshAtPK(pattern, 5, TQuorDBNetState::dsNetInsert, false);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].type, mtWarning);
    EXPECT_EQ(S(shown_[0].text), "Inregistrarea curenta nu se mai afla in view");
}

}  // namespace
