// AdsTestButtons: developer buttons that ask for the "test" interstitial and a rewarded video.
#pragma once

namespace engine {
class Node;
}

// With the developer buttons on (--test-buttons), two round buttons at the top right of
// `parent`: "adsTestButton" shows the interstitial of the "test" placement,
// "adsVideoTestButton" a rewarded video; each answer is logged. Nothing without them.
void AddAdsTestButtons(engine::Node& parent);
