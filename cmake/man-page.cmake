# cmake -DSOURCE=man/NAME.1 -DOUTPUT=FILE -DVERSION=V -DDATE=YYYY-MM-DD -P man-page.cmake:
# the page as installed, its .TH line naming the release it documents.
file(READ ${SOURCE} page)
string(REPLACE "@QX_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@QX_RELEASE_DATE@" "${DATE}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
