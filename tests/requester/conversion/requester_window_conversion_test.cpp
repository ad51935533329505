// The main window's convert and view menus on a throw-away site: built from
// OutputTypes, the files each command takes, its destination and Cancel.
#include "app/requester_window.h"
#include "../find_control.h"

#include "../app/form_site.h"
#include "conversion/destination_dialog.h"
#include "conversion/progress_window.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace sendix::conversion {

using testing_controls::control;
namespace {

class ConvertMenus : public testing_site::FormSite {
protected:
    std::unique_ptr<app::RequesterWindow> load(bool with_output_types = true)
    {
        const QByteArray s = site.path().toUtf8();
        const QByteArray stand_in = STAND_IN_CONVERTER;
        write_ini("TempDir=" + s + "/Temp\r\nMiniSize=64\r\nRaster2Tlc=" + stand_in + "\r\nVector2Tlc=" + stand_in +
                  "\r\nExportExe=" + stand_in + "\r\nViewExe=/opt/corvina/corvina\r\n");
        if (with_output_types) {
            // Appending keeps the keys written above. The file is closed at the end of this block,
            // so its contents are on disk before the window is built.
            QFile ini(path("Sendix.ini"));
            EXPECT_TRUE(ini.open(QIODevice::Append));
            ini.write("[OutputTypes]\r\nType0=TLC Trevalon TLC   TL\r\nType1=TIF TIFF Group 4    G4\r\n");
        }
        EXPECT_TRUE(QDir(site.path()).mkpath(QStringLiteral("Temp")));
        EXPECT_TRUE(QDir(site.path()).mkpath(QStringLiteral("out")));
        auto form = std::make_unique<app::RequesterWindow>(context);
        form->activate();
        // Records the program and its arguments and reports a successful start, so no viewer has
        // to be installed. It captures the fixture, so the window must not outlive the test.
        form->conversion().start_viewer = [this](const QString& program, const QStringList& arguments) {
            viewer_calls.push_back(QStringList{program} + arguments);
            return true;
        };
        return form;
    }
    static QStringList captions(QWidget* form, const char* menu)
    {
        QStringList texts;
        for (QAction* action : form->findChild<QMenu*>(QString::fromLatin1(menu))->actions())
            texts << action->text();
        return texts;
    }
    static void select_row(QWidget* form, int row)
    {
        // Rows are counted from 0 in the order shown; in plots, row 1 is b.plt and row 2 is c.tif.
        auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvContentsOf"));
        list->setCurrentItem(list->topLevelItem(row));
    }
    // The destination dialog answered with a folder, or cancelled.
    void answer_destination(const QString& folder)
    {
        dialogs.dialog_actions.push_back([folder](QDialog& dialog) {
            auto& d = static_cast<DestinationDialog&>(dialog);
            // A null QString stands for Cancel; an empty string that is not null would go on to
            // OK.
            if (folder.isNull()) {
                control<QPushButton>(&d, "cmdCancel")->click();
                return int(QDialog::Rejected);
            }
            // The specific-folder choice is made before the folder is set and before OK closes the
            // dialog.
            control<QRadioButton>(&d, "optSpecificDir")->click();
            d.set_folder(folder);
            control<QPushButton>(&d, "cmdOK")->click();
            return int(QDialog::Accepted);
        });
    }

    std::vector<QStringList> viewer_calls;
};

TEST_F(ConvertMenus, SubmenusComeFromOutputTypesAndHideWithoutThem)
{
    auto form = load();
    // The closing code (TL, G4) is cut from the caption. The dots mark the commands that ask for a
    // destination, so the PWD menus go without them.
    EXPECT_EQ(captions(form.get(), "mnuConvertToType"),
              (QStringList{QStringLiteral("TLC Trevalon TLC..."), QStringLiteral("TIF TIFF Group 4...")}));
    EXPECT_EQ(captions(form.get(), "mnuConvertAllTo"), captions(form.get(), "mnuConvertToType"));
    EXPECT_EQ(captions(form.get(), "mnuConvertToTypePWD"),
              (QStringList{QStringLiteral("TLC Trevalon TLC"), QStringLiteral("TIF TIFF Group 4")}));
    EXPECT_TRUE(form->findChild<QMenu*>(QStringLiteral("mnuConvertToType"))->menuAction()->isVisible());
    // Nothing is tagged yet, so the commands for tagged files are disabled, while viewing the
    // selected image is enabled even without a selected row.
    EXPECT_FALSE(form->findChild<QMenu*>(QStringLiteral("mnuConvertAllTo"))->menuAction()->isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("mnuViewAllImages"))->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("mnuViewImages"))->isEnabled());

    // The same window without the OutputTypes section: all four submenus must vanish instead of
    // opening empty.
    auto bare = load(false);
    for (const char* menu : {"mnuConvertToType", "mnuConvertToTypePWD", "mnuConvertAllTo", "mnuConvertAllToPWD"})
        EXPECT_FALSE(bare->findChild<QMenu*>(QString::fromLatin1(menu))->menuAction()->isVisible()) << menu;
}

TEST_F(ConvertMenus, SelectedRowGoesWhereTheDestinationDialogSaysAndCancelDoesNothing)
{
    auto form = load();
    form->convert_selected_to(1);  // no row selected: nothing, not even the dialog
    EXPECT_TRUE(dialogs.shown.empty());

    select_row(form.get(), 2);  // c.tif
    // Queued for the menu action below, which carries the same type index as
    // convert_selected_to(1).
    answer_destination(QString());
    form->findChild<QAction*>(QStringLiteral("mnuConvertToType1"))->trigger();
    EXPECT_TRUE(QDir(path("out")).isEmpty());

    answer_destination(path("out"));
    form->convert_selected_to(1);
    // The new extension is the first word of the output type, in its upper case; the file appears
    // in the chosen folder and not beside its source.
    EXPECT_TRUE(QFileInfo::exists(path("out/c.TIF")));
    EXPECT_FALSE(QFileInfo::exists(path("plots/c.TIF")));

    // "Original Folders" is remembered as chosen: the dialog keeps its state.
    dialogs.dialog_actions.push_back([](QDialog& dialog) {
        auto& d = static_cast<DestinationDialog&>(dialog);
        EXPECT_TRUE(control<QRadioButton>(&d, "optSpecificDir")->isChecked());
        control<QRadioButton>(&d, "optOriginalDir")->click();
        control<QPushButton>(&d, "cmdOK")->click();
        return int(QDialog::Accepted);
    });
    select_row(form.get(), 1);  // b.plt; the reload after a conversion cleared the selection
    form->convert_selected_to(1);
    EXPECT_TRUE(QFileInfo::exists(path("plots/b.TIF")));
    // The vector converter took its pens from the panel's pen table (Default.Pen: every width 4).
    QFile parameters(path("Temp/Vector2Tlc.Dat"));
    // The parameter file outlives the conversion, so the vector converter's options can be read
    // afterwards.
    ASSERT_TRUE(parameters.open(QIODevice::ReadOnly));
    const QByteArray line = parameters.readAll();
    // 64 is MiniSize from the ini file. The name is RTlc0001 again although c.tif was converted
    // earlier in this test.
    EXPECT_TRUE(line.startsWith((" -M 64 -o " + path("Temp/RTlc0001.Tlc") + " -p 0,4,0,1,4,0,2,4,0").toUtf8()))
        << line.left(120).constData();
    // The contents list shows the new file.
    auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvContentsOf"));
    // b.TIF is the one file the conversions added to plots; c.TIF went to out.
    EXPECT_EQ(list->topLevelItemCount(), 4);
}

TEST_F(ConvertMenus, TaggedFilesInTheCurrentFolderAndTheWorkingDirectory)
{
    auto form = load();
    form->append_selected(path("plots/c.tif"));
    // Tagging is followed by an explicit refresh, after which the menu for tagged files is checked
    // as enabled.
    form->update_controls();
    EXPECT_TRUE(form->findChild<QMenu*>(QStringLiteral("mnuConvertAllTo"))->menuAction()->isEnabled());

    select_row(form.get(), 2);
    // Index 0 is the TLC type. No answer is queued, since this command must not open the dialog.
    form->convert_selected_here_to(0);  // into the tree's folder
    EXPECT_TRUE(QFileInfo::exists(path("plots/c.TLC")));
    EXPECT_TRUE(dialogs.shown.empty());

    // The working directory belongs to the whole process, so it is put back before the check and
    // later tests do not start in a folder that has gone.
    const QString before = QDir::currentPath();
    QDir::setCurrent(path("out"));
    form->convert_tagged_here_to(1);
    QDir::setCurrent(before);
    EXPECT_TRUE(QFileInfo::exists(path("out/c.TIF")));
}

TEST_F(ConvertMenus, ViewCommandsHandTheirFilesToTheViewer)
{
    auto form = load();
    form->view_selected_image();  // no row: nothing at all
    EXPECT_TRUE(viewer_calls.empty());
    EXPECT_TRUE(dialogs.shown.empty());

    write("plots/z.tlc", "tlc");
    form->append_selected(path("plots/z.tlc"));
    form->append_selected(path("plots/c.tif"));
    form->update_controls();
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("mnuViewAllImages"))->isEnabled());
    form->findChild<QAction*>(QStringLiteral("mnuViewAllImages"))->trigger();
    // Stops the test here if nothing was recorded, because the next check reads element 0.
    ASSERT_EQ(viewer_calls.size(), 1u);
    EXPECT_EQ(viewer_calls[0],
              (QStringList{QStringLiteral("/opt/corvina/corvina"), QStringLiteral("-m"), path("Temp/ViewList.Dat")}));
    QFile list(path("Temp/ViewList.Dat"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The tagged file added last comes first. c.tif had to be imported and is listed as c.001 in
    // quotes, while z.tlc is already TLC and is listed where it lies.
    EXPECT_EQ(list.readAll(), ("\"" + path("Temp/c.001") + "\"\r\n" + path("plots/z.tlc") + "\r\n").toUtf8());
}

}  // namespace
}  // namespace sendix::conversion
