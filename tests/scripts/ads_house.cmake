# The banner strip with its tag; the card over everything; after the close only the banner.
expect_dump_text(banner.json "HouseAds/HouseBanner/adLabel/adLabelText" "Advertisement")
expect_dump_text(banner.json "HouseAds/HouseInterstitial/card/title" "<none>")
expect_dump_text(card.json "HouseAds/HouseInterstitial/card/adLabel/adLabelText" "Advertisement")
expect_dump_text(card.json "HouseAds/HouseInterstitial/card/title" "Light up every line!")
expect_dump_text(closed.json "HouseAds/HouseInterstitial/card/title" "<none>")
expect_dump_text(closed.json "HouseAds/HouseBanner/bannerTitle" "Light up every line!")
