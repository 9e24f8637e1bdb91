// The page of a document on the service's web site, in the signed-in user's workspace: the base
// address, the workspace's slug, "documents" and the document's id. Slug and id are each one path
// segment, percent-encoded, so neither can reach another page; a "." or ".." would still climb
// out of its place in the address and gives no page.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class AppSession;

namespace DocumentWebPage {

// None without a service id or a signed-in user.
std::optional<QUrl> url(const AppSession &session, const std::optional<QString> &serverID);
// The same from its parts; none when slug or id is empty, "." or "..".
std::optional<QUrl> url(const QUrl &base, const QString &slug, const QString &documentID);

} // namespace DocumentWebPage
