format=PG1
name=Letter page
style=fixed
size=210,297
color=255,253,245
element=Photo Rect 20 20 170 110 Fill
element=Text Rect 20 145 170 130
