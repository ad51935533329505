// A throw-away folder for the conversion tests: a temporary folder T, a
// drawings folder, the stand-in converter for every program, and what the
// stand-in recorded.
#pragma once

#include "../app/form_site.h"
#include "conversion/conversion.h"
#include "conversion/destination_dialog.h"
#include "conversion/progress_window.h"
#include "conversion/replace_file_dialog.h"
#include "widgets/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sendix::testing_conversion {

// Tests fill plots with sources, run conversion, then look at three records: the files in out and
// Temp, the converter runs from calls(), and the messages in dialogs. The settings for the
// converter travel through environment variables, which its processes inherit.
class ConversionSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_site::application();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Temp")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("plots")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("out")));
        qputenv("STANDIN_LOG", path("calls.log").toUtf8());
        // Settings already in the environment of the test program would change how the converter
        // behaves, so each test starts with none.
        for (const char* name :
             {"STANDIN_PAGES", "STANDIN_FAIL", "STANDIN_SLEEP_MS", "STANDIN_HANG_ON", "STANDIN_CHILD_PID"})
            qunsetenv(name);
        progress = std::make_unique<conversion::ProgressWindow>();
        conversion = std::make_unique<conversion::Conversion>(dialogs, *progress);
        conversion::ConversionSetup& s = conversion->converters.setup;
        s.temp_folder = path("Temp");
        s.mini_size = QStringLiteral("256");
        // One program serves as both importers and as the exporter; tests tell the runs apart by
        // their recorded arguments. STAND_IN_CONVERTER must be a string literal for QStringLiteral
        // to accept it.
        s.vector2tlc = s.raster2tlc = s.export_exe = QStringLiteral(STAND_IN_CONVERTER);
        s.convert_types = {QStringLiteral("HPGL PL? HP-GL/2 V"), QStringLiteral("TIFF TIF G4 raster R")};
        // No viewer is started: the call is recorded with the program first and its arguments
        // after it, and viewer_starts decides whether the start is reported as a success.
        conversion->start_viewer = [this](const QString& program, const QStringList& arguments) {
            viewer_calls.push_back(QStringList{program} + arguments);
            return viewer_starts;
        };
    }
    void TearDown() override
    {
        // The environment belongs to the whole process and would otherwise carry over into the
        // next test.
        for (const char* name : {"STANDIN_LOG", "STANDIN_PAGES", "STANDIN_FAIL", "STANDIN_SLEEP_MS", "STANDIN_HANG_ON",
                                 "STANDIN_CHILD_PID"})
            qunsetenv(name);
    }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    QString path(const char* relative) const { return path(QString::fromLatin1(relative)); }
    QString temp(const char* name) const { return path("Temp/" + QString::fromLatin1(name)); }

    void write(const QString& relative, const QByteArray& contents)
    {
        QFile file(path(relative));
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void write(const char* relative, const QByteArray& contents) { write(QString::fromLatin1(relative), contents); }

    // Presses Escape in the progress window once the stand-in hangs (it has
    // written $STANDIN_CHILD_PID); `status` receives the window's text then.
    void escape_when_hanging(QString& status)
    {
        // Must be called before convert_files, which returns only when the batch is over; the
        // timer then fires from the events handled during the run. `status` is held by reference
        // and has to outlive that run.
        qputenv("STANDIN_CHILD_PID", path("child.pid").toUtf8());
        auto* poll = new QTimer(progress.get());
        QObject::connect(poll, &QTimer::timeout, progress.get(), [this, poll, &status] {
            if (!QFileInfo::exists(path("child.pid")))
                return;
            // Stopped before the key press, so that Escape is sent once even if events are handled
            // meanwhile.
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(progress.get(), Qt::Key_Escape);
            status = progress->status();
        });
        poll->start(20);
    }

    QByteArray read(const QString& full_path) const
    {
        QFile file(full_path);
        // The marker keeps a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // One entry per run of a converter: its arguments.
    std::vector<QStringList> calls() const
    {
        std::vector<QStringList> runs;
        const QByteArray log = read(path("calls.log"));
        // No log means that no converter ran, which is a valid result and not an error.
        if (log == "<missing>")
            return runs;
        // The newline after the last entry leaves an empty piece, which is skipped. A line "a|b"
        // becomes the list a, b, so an argument holding a bar would come back as two.
        for (const QByteArray& line : log.split('\n'))
            if (!line.isEmpty())
                runs.push_back(QString::fromUtf8(line).split(u'|'));
        return runs;
    }

    std::vector<widgets::ScriptedDialogs::Shown> messages() const
    {
        std::vector<widgets::ScriptedDialogs::Shown> found;
        for (const auto& s : dialogs.shown)
            if (s.kind != widgets::ScriptedDialogs::Kind::Dialog)
                found.push_back(s);
        return found;
    }

    // Members are destroyed from the last to the first: conversion goes before the progress window
    // and the dialogs it was built with, and the folder goes last.
    QTemporaryDir root;
    widgets::ScriptedDialogs dialogs;
    std::unique_ptr<conversion::ProgressWindow> progress;
    std::unique_ptr<conversion::Conversion> conversion;
    std::vector<QStringList> viewer_calls;
    bool viewer_starts = true;
};

}  // namespace sendix::testing_conversion
