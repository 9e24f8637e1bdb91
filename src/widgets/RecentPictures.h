// The last few pictures drawn, each kept with everything its look depends on, most recent first:
// a picture asked for again is copied, not drawn anew. QImage, not QPixmap: the pictures may
// outlive the application object.
#pragma once

#include <QImage>

#include <algorithm>
#include <vector>

template <class Look> class RecentPictures {
public:
    explicit RecentPictures(int capacity) : m_capacity(capacity) {}

    // The picture of look, drawn by draw() when none is kept; the oldest goes when full.
    template <class Draw> const QImage &picture(const Look &look, Draw &&draw)
    {
        auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &kept) { return kept.look == look; });
        if (found == m_kept.end()) {
            if (int(m_kept.size()) >= m_capacity)
                m_kept.pop_back();
            m_kept.insert(m_kept.begin(), Kept{look, draw()});
        } else {
            std::rotate(m_kept.begin(), found, found + 1);
        }
        return m_kept.front().picture;
    }

private:
    struct Kept {
        Look look;
        QImage picture;
    };
    std::vector<Kept> m_kept;
    int m_capacity;
};
