# Lays resources/ out as the program expects: fonts at the top, the schema under
# kestrova/core/, locales/ as it is.
file(GLOB fonts ${SRC}/fonts/*.ttf)
file(COPY ${fonts} DESTINATION ${DST})
file(GLOB licences ${SRC}/fonts/*.txt)
if(licences)
  file(COPY ${licences} DESTINATION ${DST}/licences)
endif()
if(EXISTS ${SRC}/schema.sql)
  file(COPY ${SRC}/schema.sql DESTINATION ${DST}/kestrova/core)
endif()
file(COPY ${SRC}/locales DESTINATION ${DST})
