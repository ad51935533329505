// A throw-away site for the main window's tests: Sendix.ini, a pen folder,
// two printers with their request and status folders, and some drawings.
#pragma once

#include "config/sendix_ini.h"
#include "penfile/pen_file.h"
#include "widgets/scripted_dialogs.h"
#include "startup/app_context.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::testing_site {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class FormSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(site.isValid());
        ASSERT_TRUE(settings_dir.isValid());
        // Window placement goes to a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        QDir root(site.path());
        for (const char* folder : {"Pens", "plots", "plots/sub", "req0", "req1", "status0", "status1"})
            ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
        const std::string pens = penfile::pen_file_text(penfile::PenTable{});
        write("Pens/Default.Pen", QByteArray::fromStdString(pens));
        write("Pens/Thin.pen", QByteArray::fromStdString(pens));
        write("plots/b.plt", QByteArray(5000, 'x'));
        write("plots/A.PLT", "x");
        write("plots/c.tif", "");
        write("plots/notes.txt", "not a drawing");
        write("plots/sub/d.plt", "d");
        write("status0/RollInfo.Dat", "  36in Bond: 140 ft  \r\nmore\r\n");
        context.program_folder = site.path();
        context.dialogs = &dialogs;
        context.environment = {QStringLiteral("USERNAME=jsmith")};
        context.cipher_key = QStringLiteral("3?%0+;9]-[6$:4!/.7*2<~^5>&8=_{1)}(#");
    }

    void write(const QString& relative, const QByteArray& contents)
    {
        QFile file(QDir(site.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void write(const char* relative, const QByteArray& contents) { write(QString::fromLatin1(relative), contents); }

    QString path(const QString& relative) const { return QDir(site.path()).filePath(relative); }
    QString path(const char* relative) const { return path(QString::fromLatin1(relative)); }

    // The MP line of a master password (ten blanks: a site that chose to
    // have none, and so is not asked for one).
    QByteArray master_password_line(const QString& password = QString(10, u' ')) const
    {
        config::SendixConfig config;
        config.MasterPassword = password;
        config.has_master_password = true;
        for (const QByteArray& line : format_sendix_ini(config, context.ini_context()).split('\n'))
            if (line.startsWith("MP="))
                return line.trimmed() + "\r\n";
        return {};
    }

    // The configuration with `extra` lines added to [GENERAL]; without an
    // MP line of its own the site has chosen to have no master password.
    void write_ini(const QByteArray& extra = {})
    {
        const QByteArray s = site.path().toUtf8();
        const QByteArray master = extra.contains("MP=") ? QByteArray() : master_password_line();
        QByteArray ini = "[GENERAL]\r\nMultipleRequests=True\r\nLastPen=Default\r\nLastDir=" + s +
                         "/plots\r\n"
                         "DefaultRequester=%username\r\n" +
                         master + extra +
                         "\r\n[MultiplePrinters]\r\n"
                         "RequestDir0=" +
                         s + "/req0\r\nStatusDir0=" + s +
                         "/status0\r\nMachineType0=4650\r\n"
                         "RequestDir1=" +
                         s + "/req1\r\nStatusDir1=" + s +
                         "/status1\r\nMachineType1=5870 \r\n"
                         "\r\n[ConvertTypes]\r\nType0=HPGL PLT HP-GL/2 V\r\nType1=TIFF TIF G4 raster R\r\n"
                         "\r\n[PaperTypes]\r\nPaper0=Bond\r\nPaper1=Translucent Vellum\r\n\r\n";
        write("Sendix.ini", ini);
    }

    QTemporaryDir site;
    QTemporaryDir settings_dir;
    widgets::ScriptedDialogs dialogs;
    startup::AppContext context;
};

}  // namespace sendix::testing_site
