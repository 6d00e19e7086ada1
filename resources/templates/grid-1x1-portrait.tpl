format=PG1
name=Single photo, portrait
style=free
size=200,300
element=Photo Rect 0 0 200 300
