expect_dump_text(after.json "HouseAds/HouseBanner/adLabel/adLabelText" "<none>")
expect_dump_text(after.json "HouseAds/HouseInterstitial/card/title" "<none>")
