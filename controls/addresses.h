#pragma once

#include <QString>

// Every fixed address the program opens. The maker's pages and the sites of
// the directory are kept under reserved example domains.
namespace Addresses {

// The maker's home page, opened by "Home".
inline const QString Home = QStringLiteral("http://www.orvexa.example/");

// The promotional links of the bottom strip.
inline const QString MoreTraffic = QStringLiteral("http://www.orvexa.example/moretraffic.html");
inline const QString AddSite = QStringLiteral("http://www.orvexa.example/addsite.html");
inline const QString WebDesign = QStringLiteral("http://www.orvexawebdesign.example/");

// The website directory, by link number (site3 to site25).
struct Site
{
    int link;
    const char *address;
};

inline constexpr Site Sites[] = {
    {3, "http://www.freehost.example/prayerinprogress/prayer.html"},
    {4, "http://www.freehost.example/fullgospelprayer/"},
    {5, "http://www.webspace.example/prayer4u2/"},
    {6, "http://www.kinfolk.example/~ednas/sundayschool/"},
    {7, "http://www.freehost.example/gavretspad/"},
    {8, "http://www.webspace.example/somecallitheaven/"},
    {9, "http://members.onlineservice.example/dorvain/biblestudy.html"},
    {10, "http://www.freehost.example/almeksgarden/"},
    {11, "http://www.webspace.example/tarenandquilla/"},
    {12, "http://www.freehost.example/penwyforchrist/"},
    {13, "http://www.webspace.example/ulvinasplace/"},
    {14, "http://www.freehost.example/lirel/"},
    {15, "http://members.community.example/brisolde/windbeneathmywings.html"},
    {16, "http://www.webspace.example/godslove/"},
    {17, "http://home.netprovider.example/jesusislord/"},
    {18, "http://www.freehost.example/jesusislight/"},
    {19, "http://www.webspace.example/manna/manna.html"},
    {20, "http://www.warriorsofchrist.example/warriors.html"},
    {21, "http://www.freehost.example/yelvas/graphics/"},
    {22, "http://www.thesanctuary.example/"},
    {23, "http://www.webspace.example/beamsofhope/"},
    {24, "http://personal.dialup.example/duvikandostrel/"},
    {25, "http://users.linkprovider.example/~kestavos/"},
};

// The address of a directory link; empty for a number that has none.
inline QString site(int link)
{
    for (const Site &s : Sites)
        if (s.link == link)
            return QString::fromLatin1(s.address);
    return {};
}

}
