format=PG1
name=Magazine cover
style=fixed
size=210,297
element=Photo Rect 0 0 210 297
element=Fill Rect 0 0 210 40 Rgb 200 30 40
element=Text Rect 10 5 190 30 Rgb 255 255 255
element=Text Rect 10 250 120 35
