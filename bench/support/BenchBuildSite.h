#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The content of a site build benchmark: pages of plain text grouped into sections, in one or
// more languages. The same counts give the same words on every run, so that our site and the
// one written for another site generator hold the same text.
struct TBenchBuildContent
{
    // A page in every language: its menu name, its title and its paragraphs of plain text,
    // indexed like Languages.
    struct TPage
    {
        int Section = 0;
        QStringList Names;
        QStringList Titles;
        std::vector<QStringList> Paragraphs;
    };
    // ISO 639 codes; the first one is the main language.
    QStringList Languages;
    QString SiteTitle;
    // The public address, without a final "/".
    QString BaseUrl;
    // Section names per section, then per language.
    std::vector<QStringList> Sections;
    TPage Home;
    std::vector<TPage> Pages;
};

// The counts the benchmark uses.
inline constexpr int kBenchBuildSectionCount = 10;
inline constexpr int kBenchBuildMaxLanguages = 3;

// The content of pageCount pages in languageCount languages (1 to 3: English, then German and
// French). The pages are spread evenly over the sections, in order.
TBenchBuildContent MakeBenchBuildContent(int pageCount, int languageCount);

// Makes a new site from the program's default template in folder (made when missing; it must
// not hold a site yet) and fills it with the content: a group topic per section holding its
// pages, each page one item of plain-text paragraphs; sitemap and RSS feed on (one feed entry per
// page), the public address set. Returns the site file's path; throws std::runtime_error when
// the site cannot be made or saved.
QString WriteBenchBuildSite(const QString &folder, const TBenchBuildContent &content);

// The content as JSON, for the scripts that write the same site for another generator.
QByteArray BenchBuildContentJson(const TBenchBuildContent &content);
