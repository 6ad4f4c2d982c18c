#pragma once
// An edit form class as a data view description names it: EditFormClassOf<TFrmClient>() makes
// a new TFrmClient (owned by the application) each time a view opens one record.

#include "data/data_views.h"
#include "editforms/edit_form.h"

#include <type_traits>

// The edit form as the data views drive it; a child of its form, freed with it.
class TQuorDBEditFormAdapter : public QObject, public IQuorDBRecordEditForm {
public:
    explicit TQuorDBEditFormAdapter(TQuorDBEditForm *form) : QObject(form), form_(form) {}
    TQuorForm *Form() const override { return form_; }
    void SetMainDataSet(TDataSet *dataSet) override { form_->MainSource()->SetDataSet(dataSet); }
    TQuorDBEventProxy *EventProxy() const override { return form_->EventProxy(); }
    void SetSearchForm(QWidget *searchForm) override { form_->FSearchForm = searchForm; }
    void SetLogTableName(const QString &name) override { form_->LogTableName = name; }
    void SetMultiFormItem(QObject *item) override { form_->MultiFormItem = item; }
    void SetModule(TQuorDBModule *module) override { form_->Module = module; }
    void SetOriginalCurrentView(QObject *view) override { form_->FOriginalCurrentView = view; }

private:
    TQuorDBEditForm *form_;
};

template <class Form> TQuorDBEditFormClass EditFormClassOf() {
    static_assert(std::is_base_of_v<TQuorDBEditForm, Form>);
    return [] { return static_cast<IQuorDBRecordEditForm *>(new TQuorDBEditFormAdapter(new Form())); };
}
